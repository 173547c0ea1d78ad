/*
 * Tests DepthStencilState in three ways: how each description field packs into its key, how create
 * rejects out-of-range fields, and which GL calls pushing a state issues. The key is an integer
 * with one bit each for depth test, depth write and stencil enable. It holds 3-bit fields for the
 * depth function, the six stencil ops and the two stencil functions, and 8-bit read and write
 * masks at bits 30 and 38. The GL tests push each state over the default and pop it again. Each
 * pop must leave the device back in its default state.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "cpr/src/DepthStencilState.h"
#include "cpr/src/Render.h"
#include "support/Describe.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"

using cpr::DepthStencilState;
using cpr::DepthStencilStateDesc;
using corvane_test::GLCallRecorder;
using corvane_test::describe;
using Calls = std::vector<std::string>;
using Key = DepthStencilState::Key;

namespace {

// The default: depth test and write on, LESS, both stencil functions
// ALWAYS (7), both masks 0xFF.
constexpr Key kDefaultKey = 0x1 | 0x2 | Key(1) << 2 | Key(7) << 24 | Key(7) << 27 | Key(0xFF) << 30 | Key(0xFF) << 38;

} // namespace

// Each case applies one change through describe and compares the whole key, so a field spilling
// into a neighbour's bits is caught. For example, GEQUAL clears the depth-function bits 0x1C and
// sets 4 << 2.
TEST(DepthStencilState, FieldsPackIntoTheirBits)
{
    const struct {
        const char* name;
        std::function<void(DepthStencilStateDesc&)> change;
        Key key;
    } cases[] = {
        {"default", [](DepthStencilStateDesc&) {}, kDefaultKey},
        {"no depth test", [](DepthStencilStateDesc& d) { d.depthTest = false; }, kDefaultKey & ~Key(1)},
        {"no depth write", [](DepthStencilStateDesc& d) { d.depthWrite = false; }, kDefaultKey & ~Key(2)},
        {"depth write 4", [](DepthStencilStateDesc& d) { d.depthWrite = 4; }, kDefaultKey},
        {"GEQUAL", [](DepthStencilStateDesc& d) { d.depthTestFunc = cpr::COMPARE_GREATER_EQUAL; },
         (kDefaultKey & ~Key(0x1C)) | Key(4) << 2},
        {"stencil on", [](DepthStencilStateDesc& d) { d.stencilEnable = 9; }, kDefaultKey | Key(1) << 5},
        {"front fail", [](DepthStencilStateDesc& d) { d.stencilFailOp[0] = cpr::STENCIL_INVERT; },
         kDefaultKey | Key(7) << 6},
        {"front depth fail", [](DepthStencilStateDesc& d) { d.stencilDepthFailOp[0] = cpr::STENCIL_ZERO; },
         kDefaultKey | Key(1) << 9},
        {"front pass", [](DepthStencilStateDesc& d) { d.stencilPassOp[0] = cpr::STENCIL_REPLACE; },
         kDefaultKey | Key(2) << 12},
        {"back fail", [](DepthStencilStateDesc& d) { d.stencilFailOp[1] = cpr::STENCIL_INCR; },
         kDefaultKey | Key(4) << 15},
        {"back depth fail", [](DepthStencilStateDesc& d) { d.stencilDepthFailOp[1] = cpr::STENCIL_DECR; },
         kDefaultKey | Key(6) << 18},
        {"back pass", [](DepthStencilStateDesc& d) { d.stencilPassOp[1] = cpr::STENCIL_DECR_WRAP; },
         kDefaultKey | Key(5) << 21},
        {"front func", [](DepthStencilStateDesc& d) { d.stencilFunc[0] = cpr::COMPARE_NEVER; },
         kDefaultKey & ~(Key(7) << 24)},
        {"back func", [](DepthStencilStateDesc& d) { d.stencilFunc[1] = cpr::COMPARE_EQUAL; },
         (kDefaultKey & ~(Key(7) << 27)) | Key(5) << 27},
        {"read mask", [](DepthStencilStateDesc& d) { d.stencilReadMask = 0x0F; },
         (kDefaultKey & ~(Key(0xFF) << 30)) | Key(0x0F) << 30},
        {"write mask", [](DepthStencilStateDesc& d) { d.stencilWriteMask = 0xA0; },
         (kDefaultKey & ~(Key(0xFF) << 38)) | Key(0xA0) << 38},
    };
    // A fresh state per case, so no key carries over from the previous create.
    for (const auto& test : cases) {
        DepthStencilState state;
        ASSERT_TRUE(state.create(describe(test.change)));
        EXPECT_EQ(state.getKey(), test.key) << test.name;
    }
}

// Only the first bad field is reported, and fields are checked front face before back face. In the
// last case, stencilFailOp[0] is named even though stencilFunc[1] is also invalid.
TEST(DepthStencilState, InvalidDescriptionsReportTheirFirstBadField)
{
    const struct {
        std::function<void(DepthStencilStateDesc&)> change;
        const char* message;
    } cases[] = {
        {[](DepthStencilStateDesc& d) { d.depthTestFunc = 8; }, "invalid value (depthTestFunc)"},
        {[](DepthStencilStateDesc& d) { d.stencilFailOp[0] = 8; }, "invalid value (stencilFailOp[0])"},
        {[](DepthStencilStateDesc& d) { d.stencilDepthFailOp[0] = 8; }, "invalid value (stencilDepthFailOp[0])"},
        {[](DepthStencilStateDesc& d) { d.stencilPassOp[0] = 8; }, "invalid value (stencilPassOp[0])"},
        {[](DepthStencilStateDesc& d) { d.stencilFunc[0] = 8; }, "invalid value (stencilFunc[0])"},
        {[](DepthStencilStateDesc& d) { d.stencilFailOp[1] = 8; }, "invalid value (stencilFailOp[1])"},
        {[](DepthStencilStateDesc& d) { d.stencilDepthFailOp[1] = 8; }, "invalid value (stencilDepthFailOp[1])"},
        {[](DepthStencilStateDesc& d) { d.stencilPassOp[1] = 255; }, "invalid value (stencilPassOp[1])"},
        {[](DepthStencilStateDesc& d) { d.stencilFunc[1] = 8; }, "invalid value (stencilFunc[1])"},
        {[](DepthStencilStateDesc& d) { d.stencilFunc[1] = 8, d.stencilFailOp[0] = 9; },
         "invalid value (stencilFailOp[0])"},
    };
    for (const auto& test : cases) {
        corvane_test::ErrorRecorder recorder;
        DepthStencilState state;
        // A failed create leaves the state not created.
        EXPECT_FALSE(state.create(describe(test.change)));
        EXPECT_FALSE(state.isCreated());
        // Each failure logs two messages, the field-specific one followed by the generic one.
        EXPECT_EQ(recorder.messages(), (Calls{test.message, "invalid descriptor"}));
    }
}

class DepthStencilStateGL : public corvane_test::GLTest
{
};

// State is issued in groups. If one face's stencil op or function differs, both faces of that
// group are sent again. The read mask travels with the stencil functions, while the write mask
// alone sends only glStencilMask.
TEST_F(DepthStencilStateGL, PushingOverTheDefaultIssuesOnlyTheGroupsThatDiffer)
{
    const struct {
        const char* name;
        std::function<void(DepthStencilStateDesc&)> change;
        Calls calls;
    } cases[] = {
        {"no depth test", [](DepthStencilStateDesc& d) { d.depthTest = false; },
         {GLCallRecorder::format("glDisable", GL_DEPTH_TEST)}},
        {"no depth write", [](DepthStencilStateDesc& d) { d.depthWrite = false; },
         {GLCallRecorder::format("glDepthMask", 0)}},
        {"GEQUAL", [](DepthStencilStateDesc& d) { d.depthTestFunc = cpr::COMPARE_GREATER_EQUAL; },
         {GLCallRecorder::format("glDepthFunc", GL_GEQUAL)}},
        {"stencil on", [](DepthStencilStateDesc& d) { d.stencilEnable = true; },
         {GLCallRecorder::format("glEnable", GL_STENCIL_TEST)}},
        {"back pass op", [](DepthStencilStateDesc& d) { d.stencilPassOp[1] = cpr::STENCIL_REPLACE; },
         {GLCallRecorder::format("glStencilOpSeparate", GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP),
          GLCallRecorder::format("glStencilOpSeparate", GL_BACK, GL_KEEP, GL_KEEP, GL_REPLACE)}},
        {"front func", [](DepthStencilStateDesc& d) { d.stencilFunc[0] = cpr::COMPARE_EQUAL; },
         {GLCallRecorder::format("glStencilFuncSeparate", GL_FRONT, GL_EQUAL, 0, 255),
          GLCallRecorder::format("glStencilFuncSeparate", GL_BACK, GL_ALWAYS, 0, 255)}},
        {"read mask", [](DepthStencilStateDesc& d) { d.stencilReadMask = 0x0F; },
         {GLCallRecorder::format("glStencilFuncSeparate", GL_FRONT, GL_ALWAYS, 0, 15),
          GLCallRecorder::format("glStencilFuncSeparate", GL_BACK, GL_ALWAYS, 0, 15)}},
        {"write mask only", [](DepthStencilStateDesc& d) { d.stencilWriteMask = 0x0F; },
         {GLCallRecorder::format("glStencilMask", 15)}},
    };
    for (const auto& test : cases) {
        DepthStencilState state;
        ASSERT_TRUE(state.create(describe(test.change)));
        // Only calls made during the push are recorded, so calls from create are not counted.
        EXPECT_EQ(GLCallRecorder::during([&] { cpr::Render::pushDepthStencilState(&state); }), test.calls)
            << test.name;
        // Popping returns to the default, so every case is pushed over the same starting state.
        cpr::Render::popDepthStencilState();
    }
    // After all the pushes and pops, GL must read back the defaults: depth test on, stencil off,
    // write mask full.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLint writeMask = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    // Only the low 8 bits are compared, since GL may report a wider write mask.
    EXPECT_EQ(writeMask & 0xFF, 0xFF);
}
