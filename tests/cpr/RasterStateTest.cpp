/*
 * Tests how RasterState packs a RasterStateDesc into its key, how it validates descriptions, and
 * what GL calls Render issues when such a state is pushed. The key tests build states from the
 * default description changed by one field and compare the key bits. The GL tests push each state
 * over the default one, then pop it. They check that only the groups of state that differ reach
 * GL, and that a key match means no call at all. The last test checks that the scissor switch
 * really limits a raw glClear.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cpr/src/FrameBufferDesc.h"
#include "cpr/src/RasterState.h"
#include "cpr/src/Render.h"
#include "support/Describe.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"

using cpr::RasterState;
using cpr::RasterStateDesc;
using corvane_test::GLCallRecorder;
using corvane_test::describe;
using Calls = std::vector<std::string>;

TEST(RasterState, FieldsPackIntoTheirBits)
{
    // Each case changes the default description by one field, or by none. The default key is 0x17
    // (binary 10111). Wireframe clears bit 0, clockwise clears bit 1, no culling clears bit 2 and
    // no multisampling clears bit 4. Scissoring sets bit 3.
    const struct {
        const char* name;
        std::function<void(RasterStateDesc&)> change;
        RasterState::Key key;
    } cases[] = {
        {"default", [](RasterStateDesc&) {}, 0x17},
        {"wireframe", [](RasterStateDesc& d) { d.fillMode = cpr::FILL_WIREFRAME; }, 0x16},
        {"clockwise", [](RasterStateDesc& d) { d.polyWinding = cpr::WINDING_CW; }, 0x15},
        {"no culling", [](RasterStateDesc& d) { d.cullBackFaces = false; }, 0x13},
        {"culling 2", [](RasterStateDesc& d) { d.cullBackFaces = 2; }, 0x17},
        {"scissor", [](RasterStateDesc& d) { d.scissorEnable = 0x40; }, 0x1F},
        {"no multisampling", [](RasterStateDesc& d) { d.multisampleEnable = false; }, 0x07},
        // 1.0f is 0x3F800000: bits 19-31 are 0x7F0.
        {"depth offset 1", [](RasterStateDesc& d) { d.depthOffset = 1.0f; }, 0x17 | 0x7F0u << 5},
        {"slope offset -2", [](RasterStateDesc& d) { d.depthSlopeOffset = -2.0f; }, 0x17 | 0x1800u << 18},
    };
    for (const auto& test : cases) {
        RasterState state;
        ASSERT_TRUE(state.create(describe(test.change)));
        EXPECT_EQ(state.getKey(), test.key) << test.name;
    }
}

TEST(RasterState, OffsetsThatDifferOnlyInLowMantissaBitsShareAKey)
{
    RasterState first, second, third;
    // 1.0000001f is 0x3F800001 and differs from 1.0f only in bit 0, below the kept 13 bits. 1.5f
    // is 0x3FC00000, whose top bits are 0x7F8 rather than 0x7F0, so its key differs.
    ASSERT_TRUE(first.create(describe<RasterStateDesc>([](RasterStateDesc& d) { d.depthOffset = 1.0f; })));
    ASSERT_TRUE(second.create(describe<RasterStateDesc>([](RasterStateDesc& d) { d.depthOffset = 1.0000001f; })));
    ASSERT_TRUE(third.create(describe<RasterStateDesc>([](RasterStateDesc& d) { d.depthOffset = 1.5f; })));
    EXPECT_EQ(first.getKey(), second.getKey());
    EXPECT_NE(first.getKey(), third.getKey());
}

TEST(RasterState, PolygonOffsetIsOnForAnyNonZeroOffset)
{
    // Negative zero must count as no offset, like positive zero, even though its sign bit is set.
    // Either offset alone being non-zero is enough to turn the polygon offset on.
    const struct {
        float offset, slope;
        bool on;
    } cases[] = {{0.0f, 0.0f, false}, {-0.0f, -0.0f, false}, {0.5f, 0.0f, true}, {0.0f, -1.0f, true}};
    for (const auto& test : cases) {
        RasterState state;
        RasterStateDesc desc;
        desc.depthOffset = test.offset;
        desc.depthSlopeOffset = test.slope;
        ASSERT_TRUE(state.create(desc));
        EXPECT_EQ(state.hasPolygonOffset(), test.on) << test.offset << ", " << test.slope;
    }
}

TEST(RasterState, InvalidDescriptionsReportTheirFirstBadField)
{
    // When several fields are bad, only the first one checked is named. The last case shows that
    // fillMode is checked before depthOffset. Each failure is followed by a second, general
    // message, and the state stays uncreated.
    const struct {
        std::function<void(RasterStateDesc&)> change;
        const char* message;
    } cases[] = {
        {[](RasterStateDesc& d) { d.polyWinding = 2; }, "invalid value (polyWinding)"},
        {[](RasterStateDesc& d) { d.fillMode = 2; }, "invalid value (fillMode)"},
        {[](RasterStateDesc& d) { d.depthOffset = NAN; }, "invalid value (depthOffset)"},
        {[](RasterStateDesc& d) { d.depthSlopeOffset = NAN; }, "invalid value (depthSlopeOffset)"},
        {[](RasterStateDesc& d) { d.fillMode = 7, d.depthOffset = NAN; }, "invalid value (fillMode)"},
    };
    for (const auto& test : cases) {
        corvane_test::ErrorRecorder recorder;
        RasterState state;
        EXPECT_FALSE(state.create(describe(test.change)));
        EXPECT_FALSE(state.isCreated());
        EXPECT_EQ(recorder.messages(), (Calls{test.message, "invalid descriptor"}));
    }
    // Infinite offsets are numbers: valid.
    EXPECT_TRUE(describe<RasterStateDesc>([](RasterStateDesc& d) { d.depthOffset = INFINITY; }).valid(true));
}

class RasterStateGL : public corvane_test::GLTest
{
};

// Every case starts from the state left by the previous case's pop. A call list therefore names
// only the groups whose key bits differ from the default.
TEST_F(RasterStateGL, PushingOverTheDefaultIssuesOnlyTheGroupsThatDiffer)
{
    const struct {
        const char* name;
        std::function<void(RasterStateDesc&)> change;
        Calls calls;
    } cases[] = {
        {"no culling", [](RasterStateDesc& d) { d.cullBackFaces = false; },
         {GLCallRecorder::format("glDisable", GL_CULL_FACE)}},
        {"clockwise", [](RasterStateDesc& d) { d.polyWinding = cpr::WINDING_CW; },
         {GLCallRecorder::format("glFrontFace", GL_CW)}},
        {"wireframe", [](RasterStateDesc& d) { d.fillMode = cpr::FILL_WIREFRAME; },
         {GLCallRecorder::format("glPolygonMode", GL_FRONT_AND_BACK, GL_LINE)}},
        {"scissor", [](RasterStateDesc& d) { d.scissorEnable = true; },
         {GLCallRecorder::format("glEnable", GL_SCISSOR_TEST)}},
        {"no multisampling", [](RasterStateDesc& d) { d.multisampleEnable = false; },
         {GLCallRecorder::format("glDisable", GL_MULTISAMPLE)}},
        {"offsets", [](RasterStateDesc& d) { d.depthOffset = 1.0f, d.depthSlopeOffset = 2.0f; },
         {GLCallRecorder::format("glEnable", GL_POLYGON_OFFSET_FILL),
          GLCallRecorder::format("glPolygonOffset", 2.0f, 1.0f)}},
        {"negative zero offset", [](RasterStateDesc& d) { d.depthOffset = -0.0f; },
         {GLCallRecorder::format("glDisable", GL_POLYGON_OFFSET_FILL)}},
        {"all, in group order",
         [](RasterStateDesc& d) {
             d.fillMode = cpr::FILL_WIREFRAME, d.polyWinding = cpr::WINDING_CW, d.cullBackFaces = false;
             d.scissorEnable = true, d.multisampleEnable = false, d.depthSlopeOffset = 4.0f;
         },
         {GLCallRecorder::format("glEnable", GL_POLYGON_OFFSET_FILL),
          GLCallRecorder::format("glPolygonOffset", 4.0f, 0.0f), GLCallRecorder::format("glDisable", GL_CULL_FACE),
          GLCallRecorder::format("glEnable", GL_SCISSOR_TEST), GLCallRecorder::format("glDisable", GL_MULTISAMPLE),
          GLCallRecorder::format("glPolygonMode", GL_FRONT_AND_BACK, GL_LINE),
          GLCallRecorder::format("glFrontFace", GL_CW)}},
    };
    for (const auto& test : cases) {
        RasterState state;
        ASSERT_TRUE(state.create(describe(test.change)));
        EXPECT_EQ(GLCallRecorder::during([&] { cpr::Render::pushRasterState(&state); }), test.calls) << test.name;
        cpr::Render::popRasterState();
    }
    // After the last pop, GL must hold the default again: culling on, with scissoring and the
    // polygon offset off.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
}

TEST_F(RasterStateGL, AnOffsetEqualInItsKeyIssuesNoPolygonOffset)
{
    // The two offsets share a key, so pushing the second over the first issues nothing. The second
    // state's exact offset never reaches GL.
    RasterState first, second;
    ASSERT_TRUE(first.create(describe<RasterStateDesc>([](RasterStateDesc& d) { d.depthOffset = 1.0f; })));
    ASSERT_TRUE(second.create(describe<RasterStateDesc>([](RasterStateDesc& d) { d.depthOffset = 1.0000001f; })));
    cpr::Render::pushRasterState(&first);
    EXPECT_TRUE(GLCallRecorder::during([&] { cpr::Render::pushRasterState(&second); }).empty());
    cpr::Render::popRasterState();
    cpr::Render::popRasterState();
}

TEST_F(RasterStateGL, TheScissorSwitchLimitsWhatAClearReaches)
{
    // A plain GL clear (the device's own turns scissoring off) under a
    // scissoring state changes only the pixels inside the rectangle.
    cpr::Render::setClearColor(0, 0, 0, 1);
    cpr::Render::clear(cpr::CLEAR_COLOR);
    RasterState scissoring;
    ASSERT_TRUE(scissoring.create(describe<RasterStateDesc>([](RasterStateDesc& d) { d.scissorEnable = true; })));
    // The whole-display scissor rectangle is saved so it can be put back after the test.
    const cpr::Rect whole = cpr::Render::getScissorRect();
    cpr::Render::setScissorRect({10, 10, 20, 20});
    cpr::Render::pushRasterState(&scissoring);
    glClearColor(1, 1, 1, 1);
    // Render::clear is not used here because it would turn scissoring off. A plain glClear obeys
    // the pushed state.
    glClear(GL_COLOR_BUFFER_BIT);
    cpr::Render::popRasterState();
    cpr::Render::setScissorRect(whole);
    // Pixel (15, 15) lies inside the rectangle {10, 10, 20, 20} and (5, 5) lies outside it. Byte 1
    // of a B, G, R, A pixel is green, which is 255 where white was cleared and 0 where black
    // remains.
    uint8_t inside[4] = {}, outside[4] = {};
    cpr::Render::copyFrameBufferToMemory(inside, {15, 15, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    cpr::Render::copyFrameBufferToMemory(outside, {5, 5, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    EXPECT_EQ(inside[1], 255);
    EXPECT_EQ(outside[1], 0);
}
