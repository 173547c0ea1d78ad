/*
 * Checks cpr::BlendState from its packed key through to the GL calls it causes. A helper creates a
 * state and returns its key, so the first tests compare whole key values, decoded with the shifts
 * the tests themselves use: source colour at bit 1, source alpha at bit 9 and the write mask at
 * bit 23. The validation tests record errors to check which reports appear and in what order:
 * first from valid, then from create. The GL fixture pushes each state over the default, records
 * the GL call groups the render layer issues, and pops again so the next case starts from the
 * default.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "cpr/src/BlendState.h"
#include "cpr/src/FrameBufferDesc.h"
#include "cpr/src/Render.h"
#include "support/Describe.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"

using cpr::BlendState;
using cpr::BlendStateDesc;
using corvane_test::GLCallRecorder;
using corvane_test::describe;
using Calls = std::vector<std::string>;

namespace {

// Uses EXPECT_TRUE rather than ASSERT_TRUE because a gtest fatal assertion can only appear in a
// function returning void. If create fails, the helper still returns whatever key the state holds,
// so the caller's comparison fails as well.
BlendState::Key keyOf(const BlendStateDesc& desc)
{
    BlendState state;
    EXPECT_TRUE(state.create(desc));
    return state.getKey();
}

} // namespace

TEST(BlendState, TheDefaultKeyHoldsTheFactorsOneAndTheFullWriteMask)
{
    // Traced: 1u << 1 is 0x2, 1u << 9 is 0x200 and 0xF << 23 is 0x7800000, so the default key is
    // 0x7800202. The rows of the next test are read against this value.
    EXPECT_EQ(keyOf(BlendStateDesc()), (1u << 1) | (1u << 9) | (0xFu << 23));
}

TEST(BlendState, FieldsPackIntoTheirBits)
{
    // Each row applies one change to a description and gives the whole expected key. Worked:
    // blendEnable sets bit 0, turning 0x7800202 into 0x7800203. A writeMask of 0x5 is 0x2800000 at
    // bit 23, giving 0x2800202. alphaToCoverage adds 0x8000000, bit 27, just above the mask. A
    // mask of 0x1F keeps only its low four bits, 0xF, so the key stays the default, while 0xF0
    // keeps none and clears the mask field, giving 0x0000202.
    const struct {
        const char* name;
        std::function<void(BlendStateDesc&)> change;
        BlendState::Key key;
    } cases[] = {
        {"blendEnable", [](BlendStateDesc& d) { d.blendEnable = true; }, 0x7800203},
        {"srcColor", [](BlendStateDesc& d) { d.srcColor = cpr::BLEND_INV_CONSTANT_ALPHA; }, 0x780021C},
        {"dstColor", [](BlendStateDesc& d) { d.dstColor = cpr::BLEND_DST_ALPHA; }, 0x7800322},
        {"dstAlpha", [](BlendStateDesc& d) { d.dstAlpha = cpr::BLEND_ONE; }, 0x7802202},
        {"blendOpColor", [](BlendStateDesc& d) { d.blendOpColor = cpr::BLEND_OP_MAX; }, 0x7880202},
        {"blendOpAlpha", [](BlendStateDesc& d) { d.blendOpAlpha = cpr::BLEND_OP_MAX; }, 0x7C00202},
        {"writeMask", [](BlendStateDesc& d) { d.writeMask = 0x5; }, 0x2800202},
        {"alphaToCoverage", [](BlendStateDesc& d) { d.alphaToCoverage = true; }, 0xF800202},
        // Stray bits stay in their own field: a flag is one bit, the write
        // mask four, so neither can turn on alpha to coverage.
        {"blendEnable 2", [](BlendStateDesc& d) { d.blendEnable = 2; }, 0x7800203},
        {"writeMask 0x1F", [](BlendStateDesc& d) { d.writeMask = 0x1F; }, 0x7800202},
        {"writeMask 0xF0", [](BlendStateDesc& d) { d.writeMask = 0xF0; }, 0x0000202},
        {"alphaToCoverage 0x80", [](BlendStateDesc& d) { d.alphaToCoverage = 0x80; }, 0xF800202},
    };
    // describe turns the row's change into a description, and the row name is streamed into any
    // failure message to tell the rows apart.
    for (const auto& test : cases)
        EXPECT_EQ(keyOf(describe(test.change)), test.key) << test.name;
}

TEST(BlendState, ColourFactorsGivenForAlphaTakeTheirAlphaForm)
{
    // Indexed by factor value, each entry is the factor that create stores when that factor is
    // given for an alpha slot. The colour slots keep the factor exactly as given.
    const uint8_t alphaForm[cpr::BLEND_FACTOR_COUNT] = {
        cpr::BLEND_ZERO,          cpr::BLEND_ONE,          cpr::BLEND_SRC_ALPHA,      cpr::BLEND_INV_SRC_ALPHA,
        cpr::BLEND_DST_ALPHA,     cpr::BLEND_INV_DST_ALPHA, cpr::BLEND_SRC_ALPHA,     cpr::BLEND_INV_SRC_ALPHA,
        cpr::BLEND_SRC_ALPHA_SAT, cpr::BLEND_DST_ALPHA,    cpr::BLEND_INV_DST_ALPHA,  cpr::BLEND_CONSTANT_ALPHA,
        cpr::BLEND_INV_CONSTANT_ALPHA, cpr::BLEND_CONSTANT_ALPHA, cpr::BLEND_INV_CONSTANT_ALPHA,
    };
    // All four slots get the same factor, so one loop covers source and destination alike. The key
    // checks read source alpha at bits 9 to 12 and source colour at bits 1 to 4, showing that the
    // remapped value is the one packed into the key.
    for (uint8_t factor = 0; factor < cpr::BLEND_FACTOR_COUNT; ++factor) {
        BlendStateDesc desc;
        desc.srcColor = desc.dstColor = desc.srcAlpha = desc.dstAlpha = factor;
        BlendState state;
        ASSERT_TRUE(state.create(desc));
        EXPECT_EQ(state.getDesc().srcColor, factor);
        EXPECT_EQ(state.getDesc().dstColor, factor);
        EXPECT_EQ(state.getDesc().srcAlpha, alphaForm[factor]) << int(factor);
        EXPECT_EQ(state.getDesc().dstAlpha, alphaForm[factor]) << int(factor);
        EXPECT_EQ(state.getKey() >> 9 & 0xF, alphaForm[factor]);
        EXPECT_EQ(state.getKey() >> 1 & 0xF, factor);
    }
}

TEST(BlendState, InvalidDescriptionsReportTheirFirstBadField)
{
    // Each row breaks one or more fields and gives the first message create must report. The last
    // row breaks two fields and expects only dstColor's message, so checking stops at the first
    // bad field, and dstColor is checked before blendOpAlpha.
    const struct {
        std::function<void(BlendStateDesc&)> change;
        const char* message;
    } cases[] = {
        {[](BlendStateDesc& d) { d.srcColor = 15; }, "invalid value (srcColor)"},
        {[](BlendStateDesc& d) { d.srcAlpha = 15; }, "invalid value (srcAlpha)"},
        {[](BlendStateDesc& d) { d.dstColor = 200; }, "invalid value (dstColor)"},
        {[](BlendStateDesc& d) { d.dstAlpha = 15; }, "invalid value (dstAlpha)"},
        {[](BlendStateDesc& d) { d.blendOpColor = 5; }, "invalid value (blendOpColor)"},
        {[](BlendStateDesc& d) { d.blendOpAlpha = 5; }, "invalid value (blendOpAlpha)"},
        {[](BlendStateDesc& d) { d.dstColor = 15, d.blendOpAlpha = 5; }, "invalid value (dstColor)"},
    };
    for (const auto& test : cases) {
        const BlendStateDesc desc = describe(test.change);
        {
            corvane_test::ErrorRecorder recorder;
            // valid(false) only answers and must not report, so the recorder in this inner scope
            // sees nothing.
            EXPECT_FALSE(desc.valid(false));
            EXPECT_TRUE(recorder.reports().empty());
        }
        corvane_test::ErrorRecorder recorder;
        BlendState state;
        EXPECT_FALSE(state.create(desc));
        EXPECT_FALSE(state.isCreated());
        // create reports twice: the field error raised inside valid, then create's own summary, as
        // the function names of the two reports confirm.
        EXPECT_EQ(recorder.messages(), (Calls{test.message, "invalid descriptor"}));
        EXPECT_EQ(recorder.reports()[0].function, "valid");
        EXPECT_EQ(recorder.reports()[1].function, "create");
    }
}

TEST(BlendState, AFailedCreationLeavesAStateThatWasCreatedNotCreated)
{
    corvane_test::ErrorRecorder recorder;
    BlendState state;
    ASSERT_TRUE(state.create(BlendStateDesc()));
    BlendStateDesc invalid;
    invalid.srcColor = 99;
    // A create that fails on a state that was already created must not leave the earlier, valid
    // state in place: isCreated reports false afterwards.
    EXPECT_FALSE(state.create(invalid));
    EXPECT_FALSE(state.isCreated());
}

class BlendStateGL : public corvane_test::GLTest
{
};

TEST_F(BlendStateGL, PushingOverTheDefaultIssuesOnlyTheGroupsThatDiffer)
{
    // Each row lists the exact calls that pushing its state over the default must issue. Only
    // groups that differ are issued, but a group goes out whole: changing just the colour factors
    // still sends glBlendFuncSeparate with the default alpha factors ONE and ZERO. The alpha
    // remapping reaches GL too, so a destination alpha of BLEND_SRC_COLOR arrives as GL_SRC_ALPHA.
    // Write-mask bit 0 is red and bit 3 is alpha: 0x7 gives 1,1,1,0 and 0x8 gives 0,0,0,1.
    const struct {
        const char* name;
        std::function<void(BlendStateDesc&)> change;
        Calls calls;
    } cases[] = {
        {"blend on", [](BlendStateDesc& d) { d.blendEnable = true; }, {GLCallRecorder::format("glEnable", GL_BLEND)}},
        {"colour factors",
         [](BlendStateDesc& d) { d.srcColor = cpr::BLEND_SRC_ALPHA, d.dstColor = cpr::BLEND_INV_SRC_ALPHA; },
         {GLCallRecorder::format("glBlendFuncSeparate", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO)}},
        {"alpha factor remapped", [](BlendStateDesc& d) { d.dstAlpha = cpr::BLEND_SRC_COLOR; },
         {GLCallRecorder::format("glBlendFuncSeparate", GL_ONE, GL_ZERO, GL_ONE, GL_SRC_ALPHA)}},
        {"equations",
         [](BlendStateDesc& d) { d.blendOpColor = cpr::BLEND_OP_MAX, d.blendOpAlpha = cpr::BLEND_OP_REV_SUBTRACT; },
         {GLCallRecorder::format("glBlendEquationSeparate", GL_MAX, GL_FUNC_REVERSE_SUBTRACT)}},
        {"write mask", [](BlendStateDesc& d) { d.writeMask = 0x7; },
         {GLCallRecorder::format("glColorMask", 1, 1, 1, 0)}},
        {"alpha to coverage", [](BlendStateDesc& d) { d.alphaToCoverage = true; },
         {GLCallRecorder::format("glEnable", GL_SAMPLE_ALPHA_TO_COVERAGE)}},
        {"all, in group order",
         [](BlendStateDesc& d) {
             // srcColor ZERO combines with the default dstColor ZERO and alpha factors ONE, ZERO
             // to give the arguments ZERO, ZERO, ONE, ZERO. The expected list fixes the group
             // order: enable, factors, equations, mask, alpha to coverage.
             d.blendEnable = true, d.srcColor = cpr::BLEND_ZERO, d.blendOpAlpha = cpr::BLEND_OP_MIN;
             d.writeMask = 0x8, d.alphaToCoverage = true;
         },
         {GLCallRecorder::format("glEnable", GL_BLEND),
          GLCallRecorder::format("glBlendFuncSeparate", GL_ZERO, GL_ZERO, GL_ONE, GL_ZERO),
          GLCallRecorder::format("glBlendEquationSeparate", GL_FUNC_ADD, GL_MIN),
          GLCallRecorder::format("glColorMask", 0, 0, 0, 1),
          GLCallRecorder::format("glEnable", GL_SAMPLE_ALPHA_TO_COVERAGE)}},
    };
    for (const auto& test : cases) {
        BlendState state;
        ASSERT_TRUE(state.create(describe(test.change)));
        // Each push is paired with a pop in the same iteration, so every row starts from the
        // default state. The pop is checked by call count only.
        EXPECT_EQ(GLCallRecorder::during([&] { cpr::Render::pushBlendState(&state); }), test.calls) << test.name;
        // Popping issues the same groups with the default's values.
        EXPECT_EQ(GLCallRecorder::during([] { cpr::Render::popBlendState(); }).size(), test.calls.size())
            << test.name;
    }
    // With every row popped, both enables are off again in GL itself, not only in the recorded
    // calls.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
}

TEST_F(BlendStateGL, TheWriteMaskDecidesWhichChannelsAClearReaches)
{
    // A plain GL clear (not the device's, which writes every channel) under
    // a state that writes red only: black turns red, not white.
    cpr::Render::setClearColor(0, 0, 0, 1);
    // Clearing to opaque black through the render layer first gives the red-only clear below a
    // known starting pixel.
    cpr::Render::clear(cpr::CLEAR_COLOR);
    BlendStateDesc desc;
    desc.writeMask = 0x1;
    BlendState redOnly;
    ASSERT_TRUE(redOnly.create(desc));
    cpr::Render::pushBlendState(&redOnly);
    // GL's own glClear honours glColorMask, so under mask 0x1 only the red channel is written.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    cpr::Render::popBlendState();
    uint8_t pixel[4] = {};
    // Reads the single pixel at (5, 5). The byte order checked below is the order in which
    // copyFrameBufferToMemory writes.
    cpr::Render::copyFrameBufferToMemory(pixel, {5, 5, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    EXPECT_EQ(pixel[0], 0);   // blue
    EXPECT_EQ(pixel[1], 0);   // green
    EXPECT_EQ(pixel[2], 255); // red
}

TEST_F(BlendStateGL, TheBlendColourIsStoredAndIssued)
{
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // setBlendColor must issue exactly one glBlendColor call, with the four components passed
    // through unchanged.
    EXPECT_EQ(GLCallRecorder::during([&] { cpr::Render::setBlendColor(color); }),
              Calls{GLCallRecorder::format("glBlendColor", 0.25f, 0.5f, 0.75f, 1.0f)});
    float issued[4] = {};
    // Reading GL_BLEND_COLOR back shows the value reached the context. 0.75 is exact in float, so
    // plain equality holds.
    glGetFloatv(GL_BLEND_COLOR, issued);
    EXPECT_EQ(issued[2], 0.75f);
    const float white[4] = {1, 1, 1, 1};
    cpr::Render::setBlendColor(white);
}
