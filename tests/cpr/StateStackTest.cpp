/*
 * Checks how Render keeps its stacks of blend, raster and depth-stencil states in step with GL.
 * Each test wraps an action in GLCallRecorder::during and compares the exact GL calls it issued,
 * sometimes also querying GL afterwards. Together the tests show that only fields differing from
 * the current top are issued, that null or not-created states stand for the default, and that each
 * stack holds the default plus seven pushes. They also show that destroying or re-creating a
 * pushed state turns its entry into the default, and that mirroring flips the winding of whichever
 * raster state is on top.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "cpr/src/BlendState.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/RasterState.h"
#include "cpr/src/Render.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"

using cpr::Render;
using corvane_test::GLCallRecorder;
using Calls = std::vector<std::string>;

namespace {

// Adds nothing to GLTest; it only names the suite shared by these tests.
class StateStack : public corvane_test::GLTest
{
};

// Leaves every other blend field at its default, so only the mask can differ. The tests show bit 0
// is red through bit 3 alpha: 0x7 gives glColorMask(1, 1, 1, 0) and 0x2 gives (0, 1, 0, 0).
cpr::BlendStateDesc writeMask(uint8_t mask)
{
    cpr::BlendStateDesc desc;
    desc.writeMask = mask;
    return desc;
}

// The default depth-stencil state writes depth and tests with GL_LESS, so with the default func
// this differs only in depth writes.
cpr::DepthStencilStateDesc noDepthWrite(uint8_t func = cpr::COMPARE_LESS)
{
    cpr::DepthStencilStateDesc desc;
    desc.depthWrite = false;
    desc.depthTestFunc = func;
    return desc;
}

// The operations of one kind of stack, so the bounds are checked alike for all.
struct Kind
{
    // Used in failure messages and in the expected error text, e.g. "the blend state stack is full
    // (8 entries)".
    const char* name;
    std::function<void(bool)> push; // true: a created state of the kind, false: null
    std::function<void()> pop;
};

} // namespace

TEST_F(StateStack, PushingTheDefaultOnTheDefaultIssuesNothing)
{
    // Null compares equal to the default already on top, so neither the pushes nor the pops in
    // reverse order reach GL.
    const Calls calls = GLCallRecorder::during([] {
        Render::pushBlendState(nullptr);
        Render::pushRasterState(nullptr);
        Render::pushDepthStencilState(nullptr);
        Render::popDepthStencilState();
        Render::popRasterState();
        Render::popBlendState();
    });
    EXPECT_TRUE(calls.empty());
}

TEST_F(StateStack, AStateThatDiffersOnlyInItsWriteMaskIssuesOneColorMask)
{
    cpr::BlendState state;
    ASSERT_TRUE(state.create(writeMask(0x7)));
    // Only the mask differs from the default, so a single glColorMask is issued, with alpha off.
    EXPECT_EQ(GLCallRecorder::during([&] { Render::pushBlendState(&state); }),
              Calls{GLCallRecorder::format("glColorMask", 1, 1, 1, 0)});
    GLboolean mask[4] = {};
    // Confirms GL itself holds the mask, not only that the call was recorded.
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[3]);
    EXPECT_EQ(GLCallRecorder::during([] { Render::popBlendState(); }),
              Calls{GLCallRecorder::format("glColorMask", 1, 1, 1, 1)});
}

TEST_F(StateStack, TwoObjectsWithEqualKeysIssueNothing)
{
    cpr::BlendState first, second;
    ASSERT_TRUE(first.create(writeMask(0x3)));
    ASSERT_TRUE(second.create(writeMask(0x3)));
    cpr::DepthStencilState third, fourth;
    ASSERT_TRUE(third.create(noDepthWrite()));
    ASSERT_TRUE(fourth.create(noDepthWrite()));
    Render::pushBlendState(&first);
    Render::pushDepthStencilState(&third);
    // States are compared by their description values, not by object identity, so swapping in an
    // equal one is silent.
    const Calls calls = GLCallRecorder::during([&] {
        Render::pushBlendState(&second);
        Render::pushDepthStencilState(&fourth);
        Render::popDepthStencilState();
        Render::popBlendState();
        // After the pops the top is first again; replacing it with an equal state also issues
        // nothing.
        Render::setBlendState(&second);
    });
    EXPECT_TRUE(calls.empty());
    // These pops return to the default outside the recorder, leaving clean stacks for later tests.
    Render::popDepthStencilState();
    Render::popBlendState();
}

TEST_F(StateStack, AStateThatIsNotCreatedStandsForTheDefault)
{
    cpr::BlendState notCreated;
    // Issues nothing, yet it still takes a stack entry, which is why two pops follow.
    EXPECT_TRUE(GLCallRecorder::during([&] { Render::pushBlendState(&notCreated); }).empty());
    cpr::BlendState masked;
    ASSERT_TRUE(masked.create(writeMask(0x1)));
    // The entry holds the default, so the next state is compared with it.
    EXPECT_EQ(GLCallRecorder::during([&] { Render::pushBlendState(&masked); }).size(), 1u);
    Render::popBlendState();
    Render::popBlendState();
}

TEST_F(StateStack, SetReplacesTheTop)
{
    cpr::BlendState first, second;
    ASSERT_TRUE(first.create(writeMask(0x1)));
    ASSERT_TRUE(second.create(writeMask(0x2)));
    Render::pushBlendState(&first);
    // Only the top entry changes: mask 0x1 becomes 0x2, so a single call carries the new mask.
    EXPECT_EQ(GLCallRecorder::during([&] { Render::setBlendState(&second); }),
              Calls{GLCallRecorder::format("glColorMask", 0, 1, 0, 0)});
    // Popping the replaced entry returns to the default below it.
    EXPECT_EQ(GLCallRecorder::during([] { Render::popBlendState(); }),
              Calls{GLCallRecorder::format("glColorMask", 1, 1, 1, 1)});
}

TEST_F(StateStack, AFullStackAndItsDefaultAreKeptWithAReport)
{
    cpr::BlendState blend;
    ASSERT_TRUE(blend.create(writeMask(0x1)));
    cpr::RasterState raster;
    cpr::RasterStateDesc rasterDesc;
    rasterDesc.cullBackFaces = false;
    ASSERT_TRUE(raster.create(rasterDesc));
    cpr::DepthStencilState depthStencil;
    ASSERT_TRUE(depthStencil.create(noDepthWrite()));
    const Kind kinds[] = {
        {"blend state", [&](bool real) { Render::pushBlendState(real ? &blend : nullptr); }, Render::popBlendState},
        {"raster state", [&](bool real) { Render::pushRasterState(real ? &raster : nullptr); },
         Render::popRasterState},
        {"depth-stencil state",
         [&](bool real) { Render::pushDepthStencilState(real ? &depthStencil : nullptr); },
         Render::popDepthStencilState},
    };
    for (const Kind& kind : kinds) {
        corvane_test::ErrorRecorder errors;
        // Pushes one to six are null and issue nothing; push seven is the created state. With the
        // default at the bottom, the stack now holds eight entries.
        for (int push = 1; push < 8; ++push)
            kind.push(push == 7);
        EXPECT_TRUE(errors.reports().empty()) << kind.name;
        // The eighth push would go past the stack: refused, the top stays.
        EXPECT_TRUE(GLCallRecorder::during([&] { kind.push(false); }).empty()) << kind.name;
        EXPECT_EQ(errors.messages(), Calls{std::string("the ") + kind.name + " stack is full (8 entries)"});
        // Its pop is the last pushed state's, so the top changes back.
        EXPECT_EQ(GLCallRecorder::during([&] { kind.pop(); }).size(), 1u) << kind.name;
        // The remaining six entries hold the default, so the top is back on the bottom entry.
        for (int pop = 1; pop < 7; ++pop)
            kind.pop();
        // Clears the full-stack report so that only the pop's report is checked.
        errors.clear();
        EXPECT_TRUE(GLCallRecorder::during([&] { kind.pop(); }).empty()) << kind.name;
        EXPECT_EQ(errors.messages(), Calls{std::string("cannot pop the default ") + kind.name});
        // Still usable afterwards.
        kind.push(true);
        kind.pop();
    }
    // Culling is back on because every raster state pushed here was popped again, restoring the
    // default.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(StateStack, DestroyingTheTopStateAppliesTheDefault)
{
    // Heap-allocated so that it can be destroyed while it is still on the stack.
    auto* state = new cpr::DepthStencilState();
    ASSERT_TRUE(state->create(noDepthWrite()));
    Render::pushDepthStencilState(state);
    // The destroyed state differed from the default only in depth writes, so one glDepthMask(1)
    // restores GL.
    EXPECT_EQ(GLCallRecorder::during([&] { delete state; }), Calls{GLCallRecorder::format("glDepthMask", 1)});
    // The entry is the default now: its pop issues nothing.
    EXPECT_TRUE(GLCallRecorder::during([] { Render::popDepthStencilState(); }).empty());
}

TEST_F(StateStack, DestroyingADeeperStateOnlyReplacesItsEntry)
{
    auto* deeper = new cpr::DepthStencilState();
    ASSERT_TRUE(deeper->create(noDepthWrite()));
    cpr::DepthStencilState top;
    ASSERT_TRUE(top.create(noDepthWrite(cpr::COMPARE_GREATER_EQUAL)));
    Render::pushDepthStencilState(deeper);
    Render::pushDepthStencilState(&top);
    // The top entry governs GL, so replacing a deeper entry with the default issues nothing.
    EXPECT_TRUE(GLCallRecorder::during([&] { delete deeper; }).empty());
    // Below the top is the default now, not the destroyed state.
    EXPECT_EQ(GLCallRecorder::during([] { Render::popDepthStencilState(); }),
              (Calls{GLCallRecorder::format("glDepthMask", 1), GLCallRecorder::format("glDepthFunc", GL_LESS)}));
    Render::popDepthStencilState();
}

TEST_F(StateStack, CreatingTheTopStateAgainAppliesTheDefaultFirst)
{
    cpr::BlendState state;
    ASSERT_TRUE(state.create(writeMask(0x7)));
    Render::pushBlendState(&state);
    // Re-creating a pushed state first puts GL back to the default mask. The entry then holds the
    // default, not the new 0x3 state.
    EXPECT_EQ(GLCallRecorder::during([&] { ASSERT_TRUE(state.create(writeMask(0x3))); }),
              Calls{GLCallRecorder::format("glColorMask", 1, 1, 1, 1)});
    // The new state is not on the stack: the entry holds the default.
    EXPECT_TRUE(GLCallRecorder::during([] { Render::popBlendState(); }).empty());
}

TEST_F(StateStack, MirroredDrawingTurnsTheWindingOfEveryRasterState)
{
    cpr::RasterStateDesc clockwiseDesc, doubleSidedDesc;
    clockwiseDesc.polyWinding = cpr::WINDING_CW;
    doubleSidedDesc.cullBackFaces = false;
    cpr::RasterState clockwise, doubleSided;
    ASSERT_TRUE(clockwise.create(clockwiseDesc));
    ASSERT_TRUE(doubleSided.create(doubleSidedDesc));
    const std::string cw = GLCallRecorder::format("glFrontFace", GL_CW);
    const std::string ccw = GLCallRecorder::format("glFrontFace", GL_CCW);
    const std::string noCull = GLCallRecorder::format("glDisable", GL_CULL_FACE);
    const std::string cull = GLCallRecorder::format("glEnable", GL_CULL_FACE);
    // Each step gives an action, the calls it must issue in order, and the front face GL must
    // report afterwards.
    const struct {
        const char* step;
        std::function<void()> change;
        Calls calls;
        GLint frontFace;
    } steps[] = {
        {"mirrored over the default", [] { Render::setMirrored(true); }, {cw}, GL_CW},
        {"mirrored again", [] { Render::setMirrored(true); }, {}, GL_CW},
        {"a clockwise state pushed", [&] { Render::pushRasterState(&clockwise); }, {ccw}, GL_CCW},
        {"a state of the same winding", [&] { Render::pushRasterState(&doubleSided); }, {noCull, cw}, GL_CW},
        {"popped", [] { Render::popRasterState(); }, {cull, ccw}, GL_CCW},
        {"no longer mirrored", [] { Render::setMirrored(false); }, {cw}, GL_CW},
        {"mirrored over a pushed state", [] { Render::setMirrored(true); }, {ccw}, GL_CCW},
        {"its pop", [] { Render::popRasterState(); }, {cw}, GL_CW},
        {"no longer mirrored over the default", [] { Render::setMirrored(false); }, {ccw}, GL_CCW},
        {"not mirrored again", [] { Render::setMirrored(false); }, {}, GL_CCW},
    };
    // Steps depend on the stack and mirror flag left by the previous step. For example, pushing
    // the clockwise state while mirrored gives GL_CCW. Popping it while still mirrored returns the
    // default's CCW flipped to GL_CW.
    for (const auto& step : steps) {
        EXPECT_EQ(GLCallRecorder::during(step.change), step.calls) << step.step;
        GLint frontFace = 0;
        glGetIntegerv(GL_FRONT_FACE, &frontFace);
        EXPECT_EQ(frontFace, step.frontFace) << step.step;
    }
}
