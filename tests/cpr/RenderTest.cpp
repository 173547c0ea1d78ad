/*
 * Tests the Render device functions. Some tests need a process where the device has not been
 * created yet, and they skip themselves otherwise. The others run on the test environment's device
 * and cover repeated creation, the view, scissor and frame buffer rectangles, and clearing. They
 * also cover primitive type checks and detaching. Each test that moves the view or scissor
 * rectangle sets it back to the display rectangle, since later tests expect the display rectangle.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "cpr/src/BlendState.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/FrameBufferDesc.h"
#include "cpr/src/RasterState.h"
#include "cpr/src/Render.h"
#include "support/DrawObjects.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"
#include "support/GLTestEnvironment.h"

using cpr::Rect;
using cpr::Render;
using corvane_test::ErrorRecorder;
using corvane_test::GLCallRecorder;
using corvane_test::GLTestEnvironment;
using Calls = std::vector<std::string>;

namespace {

class RenderGL : public corvane_test::GLTest
{
};

// The colour at a point of the display, as B, G, R, A bytes.
std::vector<uint8_t> displayPixel(int x, int y)
{
    // Reads one display pixel through copyFrameBufferToMemory, so the bytes come back in B, G, R,
    // A order.
    std::vector<uint8_t> pixel(4);
    Render::copyFrameBufferToMemory(pixel.data(), {x, y, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    return pixel;
}

} // namespace

// These run only in a process whose device does not exist yet, as each
// test does under ctest.
class RenderBeforeCreate : public testing::Test
{
protected:
    void SetUp() override
    {
        if (GLTestEnvironment::deviceCreated())
            GTEST_SKIP() << "the device of this process exists already";
    }
};

TEST_F(RenderBeforeCreate, ResizeIsRefusedWithAReport)
{
    ErrorRecorder recorder;
    EXPECT_FALSE(Render::resize(cpr::RenderDesc::DisplayDesc{}));
    // Before the device exists, resize refuses and reports under the function name "resize".
    EXPECT_EQ(recorder.messages(), Calls{"not initialized, call Render::init first"});
    EXPECT_EQ(recorder.reports()[0].function, "resize");
}

TEST_F(RenderBeforeCreate, AnotherAPIIsRefused)
{
    const struct {
        uint32_t api;
        const char* name;
    } cases[] = {{cpr::API_D3D11, "D3D11"}, {cpr::API_NOOP, "NoOp"}, {7, "an unknown API"}};
    for (const auto& test : cases) {
        ErrorRecorder recorder;
        cpr::RenderDesc desc{};
        desc.api = test.api;
        EXPECT_FALSE(Render::create(desc));
        EXPECT_EQ(recorder.messages(),
                  (Calls{std::string("API mismatch - this build of cpr is compiled for OpenGL, but the calling code "
                                     "seems to be compiling for ") + test.name,
                         "invalid render descriptor, check platform parameters"}));
    }
}

TEST_F(RenderBeforeCreate, ObjectsDestroyedBeforeTheDeviceExistsDetachNothing)
{
    ErrorRecorder recorder;
    {
        cpr::BlendState blend;
        cpr::RasterState raster;
        cpr::DepthStencilState depthStencil;
        ASSERT_TRUE(blend.create(cpr::BlendStateDesc()));
        ASSERT_TRUE(raster.create(cpr::RasterStateDesc()));
        ASSERT_TRUE(depthStencil.create(cpr::DepthStencilStateDesc()));
        // Created again: detached first.
        ASSERT_TRUE(blend.create(cpr::BlendStateDesc()));
    }
    // With no device, the destructors and the second create have nothing to detach, so detaching
    // afterwards produces no report.
    Render::detach(&recorder);
    EXPECT_TRUE(recorder.reports().empty());
}

TEST(RenderDesc, ResetZeroesTheDisplayAndKeepsTheAPI)
{
    cpr::RenderDesc desc{};
    desc.display.sRGB = true;
    desc.api = cpr::API_OPENGL;
    desc.reset();
    EXPECT_EQ(desc.display.sRGB, 0);
    EXPECT_EQ(desc.api, uint32_t(cpr::API_OPENGL));
    EXPECT_TRUE(desc.valid(true));
}

TEST_F(RenderGL, ASecondCreateChangesNothing)
{
    const Rect view = {3, 4, 50, 40};
    Render::setViewRect(view);
    cpr::RenderDesc desc{};
    // A second create returns true at once, so the mismatched API is not even checked. It issues
    // no GL call and keeps the view rectangle that was set.
    desc.api = cpr::API_D3D9; // not even validated
    EXPECT_TRUE(GLCallRecorder::during([&] { EXPECT_TRUE(Render::create(desc)); }).empty());
    EXPECT_EQ(Render::getViewRect(), view);
    Render::setViewRect(GLTestEnvironment::sDisplayRect);
}

TEST_F(RenderGL, TheRectanglesStartAtTheDisplaySize)
{
    EXPECT_EQ(Render::getFrameBufferRect(), GLTestEnvironment::sDisplayRect);
    EXPECT_EQ(Render::getViewRect(), GLTestEnvironment::sDisplayRect);
    EXPECT_EQ(Render::getScissorRect(), GLTestEnvironment::sDisplayRect);
}

TEST_F(RenderGL, ViewAndScissorRectanglesAreStoredAndIssued)
{
    const Rect view = {1, 2, 30, 40}, scissor = {5, 6, 7, 8};
    EXPECT_EQ(GLCallRecorder::during([&] {
                  Render::setViewRect(view);
                  Render::setScissorRect(scissor);
              }),
              (Calls{GLCallRecorder::format("glViewport", 1, 2, 30, 40),
                     GLCallRecorder::format("glScissor", 5, 6, 7, 8)}));
    EXPECT_EQ(Render::getViewRect(), view);
    EXPECT_EQ(Render::getScissorRect(), scissor);
    EXPECT_EQ(Render::getFrameBufferRect(), GLTestEnvironment::sDisplayRect);
    GLint issued[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, issued);
    EXPECT_EQ(issued[2], 7);
    Render::setViewRect(GLTestEnvironment::sDisplayRect);
    Render::setScissorRect(GLTestEnvironment::sDisplayRect);
}

TEST_F(RenderGL, RectanglesEqualToGLsCostNoCall)
{
    const Rect view = {1, 2, 30, 40}, scissor = {5, 6, 7, 8};
    Render::setViewRect(view);
    Render::setScissorRect(scissor);
    // What a GUI batch or a pass does: the same rectangles again.
    EXPECT_TRUE(GLCallRecorder::during([&] {
                    for (int batch = 0; batch < 10; ++batch) {
                        Render::setViewRect(view);
                        Render::setScissorRect(scissor);
                    }
                }).empty());
    {
        // Binding a frame buffer sets GL's view rectangle to its size: that
        // one costs nothing more, the one set before is issued again.
        corvane_test::ColorTarget target(8, 8);
        // The target's 8x8 view is already what GL holds, so setting it is free. The earlier view
        // rectangle must then be issued again.
        EXPECT_TRUE(GLCallRecorder::during([&] { Render::setViewRect({0, 0, 8, 8}); }).empty());
        EXPECT_EQ(GLCallRecorder::during([&] { Render::setViewRect(view); }),
                  (Calls{GLCallRecorder::format("glViewport", 1, 2, 30, 40)}));
    }
    // Once the target leaves scope, the view rectangle is back at the display size. The earlier
    // view must be issued once more.
    EXPECT_EQ(Render::getViewRect(), GLTestEnvironment::sDisplayRect);
    EXPECT_EQ(GLCallRecorder::during([&] { Render::setViewRect(view); }),
              (Calls{GLCallRecorder::format("glViewport", 1, 2, 30, 40)}));
    GLint issued[4] = {};
    glGetIntegerv(GL_VIEWPORT, issued);
    EXPECT_EQ((Rect{issued[0], issued[1], issued[2], issued[3]}), view);
    Render::setViewRect(GLTestEnvironment::sDisplayRect);
    Render::setScissorRect(GLTestEnvironment::sDisplayRect);
}

TEST_F(RenderGL, ResizeFollowsTheViewport)
{
    glViewport(0, 0, 64, 48);
    const cpr::RenderDesc::DisplayDesc display = {true};
    ASSERT_TRUE(Render::resize(display));
    EXPECT_EQ(Render::getFrameBufferRect(), (Rect{0, 0, 64, 48}));
    EXPECT_EQ(Render::getViewRect(), (Rect{0, 0, 64, 48}));
    EXPECT_EQ(Render::getScissorRect(), (Rect{0, 0, 64, 48}));
    glViewport(0, 0, GLTestEnvironment::sDisplayRect.width, GLTestEnvironment::sDisplayRect.height);
    ASSERT_TRUE(Render::resize(display));
    EXPECT_EQ(Render::getFrameBufferRect(), GLTestEnvironment::sDisplayRect);
}

TEST_F(RenderGL, ClearCoversEverythingAndKeepsTheStatesInForce)
{
    cpr::BlendStateDesc blendDesc;
    blendDesc.writeMask = 0;
    cpr::BlendState noColor;
    ASSERT_TRUE(noColor.create(blendDesc));
    cpr::RasterStateDesc rasterDesc;
    rasterDesc.scissorEnable = true;
    cpr::RasterState scissoring;
    ASSERT_TRUE(scissoring.create(rasterDesc));
    Render::setScissorRect({0, 0, 2, 2});
    Render::pushBlendState(&noColor);
    Render::pushRasterState(&scissoring);

    Render::setClearColor(0, 0, 1, 1);
    // Flags 7 select colour, depth and stencil, as the glClear below shows. The clear turns the
    // colour mask on and scissoring off so it covers the whole buffer. Afterwards it puts back the
    // mask and scissor of the pushed states.
    const Calls calls = GLCallRecorder::during([] { Render::clear(7); });
    EXPECT_EQ(calls, (Calls{GLCallRecorder::format("glColorMask", 1, 1, 1, 1),
                            GLCallRecorder::format("glDisable", GL_SCISSOR_TEST),
                            GLCallRecorder::format("glClear",
                                                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT),
                            GLCallRecorder::format("glColorMask", 0, 0, 0, 0),
                            GLCallRecorder::format("glEnable", GL_SCISSOR_TEST)}));
    GLboolean mask[4] = {true, true, true, true};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[0] || mask[1] || mask[2] || mask[3]);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

    Render::popRasterState();
    Render::popBlendState();
    Render::setScissorRect(GLTestEnvironment::sDisplayRect);
    // Blue everywhere, far outside the scissor rectangle too.
    const Rect& display = GLTestEnvironment::sDisplayRect;
    // The pixels checked are far outside the 2x2 scissor rectangle. Blue in B, G, R, A order is
    // 255, 0, 0, 255.
    for (const auto& point : {std::pair{0, 0}, {display.width - 1, display.height - 1}, {60, 30}})
        EXPECT_EQ(displayPixel(point.first, point.second), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(RenderGL, ClearFlagsChooseTheBuffers)
{
    const struct {
        uint32_t flags;
        GLbitfield buffers;
    } cases[] = {{cpr::CLEAR_COLOR, GL_COLOR_BUFFER_BIT},
                 {cpr::CLEAR_DEPTH, GL_DEPTH_BUFFER_BIT},
                 {cpr::CLEAR_STENCIL, GL_STENCIL_BUFFER_BIT},
                 {cpr::CLEAR_COLOR | cpr::CLEAR_STENCIL, GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT}};
    for (const auto& test : cases) {
        GLCallRecorder recorder;
        Render::clear(test.flags);
        // Two calls come before the glClear, so it is the third call recorded.
        EXPECT_EQ(recorder.calls().at(2), GLCallRecorder::format("glClear", test.buffers)) << test.flags;
    }
}

TEST_F(RenderGL, APrimitiveTypeOutsideItsTableIsReported)
{
    ErrorRecorder recorder;
    // Every type below PRIMITIVE_TYPE_COUNT is accepted without a report. 9 and 0xFFFFFFFF are
    // each reported.
    for (uint32_t type = 0; type < cpr::PRIMITIVE_TYPE_COUNT; ++type)
        Render::setPrimitiveType(type, 0);
    EXPECT_TRUE(recorder.reports().empty());
    Render::setPrimitiveType(9, 0);
    Render::setPrimitiveType(0xFFFFFFFF, 0);
    EXPECT_EQ(recorder.messages(), (Calls{"invalid primitive type 9", "invalid primitive type 4294967295"}));
    // Puts back the triangle type so later tests draw as before.
    Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
}

TEST_F(RenderGL, DetachingNullOrAStrangerChangesNothing)
{
    int stranger = 0;
    // Detaching a null pointer, or a pointer that was never attached, must issue no GL call.
    EXPECT_TRUE(GLCallRecorder::during([&] {
                    Render::detach(nullptr);
                    Render::detach(&stranger);
                }).empty());
}
