#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"
#include "support/ContextChange.h"
#include "support/DeviceObjects.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"
#include "support/GLTestEnvironment.h"

using cpr::FrameBuffer;
using cpr::FrameBufferDesc;
using cpr::Rect;
using cpr::Render;
using cpr::RenderBuffer;
using corvane_test::ContextChange;
using corvane_test::ErrorRecorder;
using corvane_test::frameBufferDesc;
using corvane_test::makeRenderBuffer;
using corvane_test::GLCallRecorder;
using Strings = std::vector<std::string>;

namespace {

const Rect kDisplay = corvane_test::GLTestEnvironment::sDisplayRect;

class FrameBufferGL : public corvane_test::GLTest
{
protected:
    static GLint boundFrameBuffer()
    {
        GLint name = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
        return name;
    }
};

} // namespace

TEST_F(FrameBufferGL, InvalidDescriptionsAreReported)
{
    RenderBuffer small, other, large, depth, multisampled, notCreated, sRGB;
    makeRenderBuffer(small, 8, 8, cpr::PIXEL_FORMAT_BGRA8);
    makeRenderBuffer(other, 8, 8, cpr::PIXEL_FORMAT_RGBAF16);
    makeRenderBuffer(large, 16, 16, cpr::PIXEL_FORMAT_BGRA8);
    makeRenderBuffer(depth, 8, 8, cpr::PIXEL_FORMAT_DEPTH24);
    makeRenderBuffer(multisampled, 8, 8, cpr::PIXEL_FORMAT_BGRA8, 4);
    makeRenderBuffer(sRGB, 8, 8, cpr::PIXEL_FORMAT_BGRA8, 1, true);
    const auto noSRGB = [](cpr::Context& context) { context.sRGBFrameBuffers = false; };
    const auto noDepthOnly = [](cpr::Context& context) { context.depthOnlyFrameBuffers = false; };
    const auto oneColor = [](cpr::Context& context) { context.maxColorAttachments = 1; };
    const auto unchanged = [](cpr::Context&) {};
    const struct {
        const char* name;
        FrameBufferDesc desc;
        std::function<void(cpr::Context&)> change;
        Strings messages;
    } cases[] = {
        {"empty", frameBufferDesc({}), unchanged,
         {"empty attachments, frame buffer must have at least one attachment to be valid"}},
        {"sizes", frameBufferDesc({{0, &small}, {cpr::FRAME_BUFFER_DEPTH, &large}}), unchanged,
         {"attachment dimensions do not match, all attachments must be of equal width and height"}},
        {"samples", frameBufferDesc({{0, &small}, {1, &multisampled}}), unchanged,
         {"attachment multisample counts do not match, all attachments must have the same multisample count"}},
        {"gap", frameBufferDesc({{0, &small}, {2, &other}}), unchanged,
         {"FRAME_BUFFER_COLOR1 is empty but FRAME_BUFFER_COLOR2 is in use. color attachments must be used "
          "sequentially"}},
        {"last slot only", frameBufferDesc({{7, &small}}), unchanged,
         {"FRAME_BUFFER_COLOR6 is empty but FRAME_BUFFER_COLOR7 is in use. color attachments must be used "
          "sequentially"}},
        {"not created", frameBufferDesc({{0, &small}, {1, &notCreated}}), unchanged,
         {"invalid render buffer", "invalid attachment"}},
        {"sRGB unsupported", frameBufferDesc({{0, &sRGB}}), noSRGB,
         {"sRGB in use on attachment, but isn't supported on this device", "invalid attachment"}},
        {"depth only unsupported", frameBufferDesc({{cpr::FRAME_BUFFER_DEPTH, &depth}}), noDepthOnly,
         {"frame buffer only has depth/stencil attachments - this is not supported on this system"}},
        {"too many colours", frameBufferDesc({{0, &small}, {1, &other}}), oneColor,
         {"too many color attachments, 2 found, 1 supported on this device"}},
    };
    for (const auto& test : cases) {
        ContextChange restore;
        test.change(*Render::getContext());
        ErrorRecorder recorder;
        FrameBuffer frameBuffer;
        EXPECT_FALSE(frameBuffer.create(test.desc)) << test.name;
        Strings expected = test.messages;
        expected.push_back("invalid descriptor");
        EXPECT_EQ(recorder.messages(), expected) << test.name;
        EXPECT_EQ(frameBuffer.getWidth(), 0) << test.name;
    }
}

TEST_F(FrameBufferGL, SizeSamplesAndSRGBComeFromTheAttachments)
{
    RenderBuffer color, depth;
    makeRenderBuffer(color, 24, 12, cpr::PIXEL_FORMAT_RGBAF16, 1, true);
    makeRenderBuffer(depth, 24, 12, cpr::PIXEL_FORMAT_DEPTH24_STENCIL8);
    FrameBuffer frameBuffer;
    ASSERT_TRUE(frameBuffer.create(frameBufferDesc({{0, &color}, {cpr::FRAME_BUFFER_DEPTH, &depth}})));
    EXPECT_EQ(frameBuffer.getWidth(), 24);
    EXPECT_EQ(frameBuffer.getHeight(), 12);
    EXPECT_EQ(frameBuffer.getSamples(), 1);
    EXPECT_EQ(frameBuffer.getSRGBCount(), 1u);
    EXPECT_NE(frameBuffer.getDelegate().getName(), 0u);
    EXPECT_EQ(frameBuffer.getDesc().slots[cpr::FRAME_BUFFER_DEPTH].renderBuffer, &depth);
    frameBuffer.destroy();
    EXPECT_EQ(frameBuffer.getWidth(), 0);
    EXPECT_EQ(frameBuffer.getDelegate().getName(), 0u);
    EXPECT_TRUE(frameBuffer.getDesc().slots[0].empty());
}

TEST_F(FrameBufferGL, BindingSetsTheRectanglesAndDrawBuffers)
{
    RenderBuffer buffers[4];
    for (RenderBuffer& buffer : buffers)
        makeRenderBuffer(buffer, 32, 16, cpr::PIXEL_FORMAT_BGRA8);
    FrameBuffer frameBuffer;
    ASSERT_TRUE(
        frameBuffer.create(frameBufferDesc({{0, &buffers[0]}, {1, &buffers[1]}, {2, &buffers[2]}, {3, &buffers[3]}})));
    EXPECT_EQ(frameBuffer.getDelegate().getDrawBufferCount(), 4u);
    const Rect scissor = {2, 2, 4, 4};
    Render::setScissorRect(scissor);
    const Strings calls = GLCallRecorder::during([&] { Render::setFrameBuffer(&frameBuffer); });
    EXPECT_EQ(calls.front(), GLCallRecorder::format("glBindFramebuffer", GL_FRAMEBUFFER,
                                                    frameBuffer.getDelegate().getName()));
    const GLenum anyList[1] = {};
    EXPECT_EQ(calls.at(1), GLCallRecorder::format("glDrawBuffers", 4, anyList));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER3, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_COLOR_ATTACHMENT3);
    EXPECT_EQ(Render::getFrameBufferRect(), (Rect{0, 0, 32, 16}));
    EXPECT_EQ(Render::getViewRect(), (Rect{0, 0, 32, 16}));
    EXPECT_EQ(Render::getScissorRect(), scissor);
    // Setting the current one again issues nothing.
    EXPECT_TRUE(GLCallRecorder::during([&] { Render::setFrameBuffer(&frameBuffer); }).empty());

    Render::setFrameBuffer(nullptr);
    EXPECT_EQ(boundFrameBuffer(), 0);
    GLint display = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &display);
    EXPECT_EQ(display, GL_BACK);
    EXPECT_EQ(Render::getFrameBufferRect(), kDisplay);
    Render::setScissorRect(kDisplay);
}

TEST_F(FrameBufferGL, ADepthOnlyFrameBufferDrawsAndReadsNoColour)
{
    RenderBuffer depth;
    makeRenderBuffer(depth, 8, 8, cpr::PIXEL_FORMAT_DEPTH24);
    FrameBuffer frameBuffer;
    ASSERT_TRUE(frameBuffer.create(frameBufferDesc({{cpr::FRAME_BUFFER_DEPTH, &depth}})));
    EXPECT_EQ(frameBuffer.getDelegate().getDrawBufferCount(), 0u);
    Render::setFrameBuffer(&frameBuffer);
    GLint drawBuffer = -1, readBuffer = -1;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    EXPECT_EQ(drawBuffer, GL_NONE);
    EXPECT_EQ(readBuffer, GL_NONE);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    Render::setFrameBuffer(nullptr);
}

TEST_F(FrameBufferGL, DestroyingOrRecreatingTheCurrentOneMakesTheDisplayCurrent)
{
    RenderBuffer color;
    makeRenderBuffer(color, 16, 16, cpr::PIXEL_FORMAT_BGRA8);
    const std::function<void(FrameBuffer&)> ends[] = {
        [](FrameBuffer& frameBuffer) { frameBuffer.destroy(); },
        [&](FrameBuffer& frameBuffer) { ASSERT_TRUE(frameBuffer.create(frameBufferDesc({{0, &color}}))); },
    };
    for (const auto& end : ends) {
        FrameBuffer frameBuffer;
        ASSERT_TRUE(frameBuffer.create(frameBufferDesc({{0, &color}})));
        Render::setFrameBuffer(&frameBuffer);
        ASSERT_EQ(Render::getFrameBufferRect(), (Rect{0, 0, 16, 16}));
        end(frameBuffer);
        EXPECT_EQ(boundFrameBuffer(), 0);
        EXPECT_EQ(Render::getFrameBufferRect(), kDisplay);
        EXPECT_EQ(Render::getViewRect(), kDisplay);
    }
    {
        FrameBuffer destroyedWhileCurrent;
        ASSERT_TRUE(destroyedWhileCurrent.create(frameBufferDesc({{0, &color}})));
        Render::setFrameBuffer(&destroyedWhileCurrent);
    }
    EXPECT_EQ(boundFrameBuffer(), 0);
}

TEST_F(FrameBufferGL, SRGBWritingFollowsTheAttachments)
{
    // The display is sRGB: a clear to half grey is stored encoded. A frame
    // buffer of our own without sRGB attachments stores it as it is.
    Render::setClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    Render::clear(cpr::CLEAR_COLOR);
    EXPECT_TRUE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
    uint8_t pixel[4] = {};
    Render::copyFrameBufferToMemory(pixel, {1, 1, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    EXPECT_NEAR(pixel[1], 188, 1);

    RenderBuffer color;
    makeRenderBuffer(color, 4, 4, cpr::PIXEL_FORMAT_BGRA8);
    FrameBuffer linear;
    ASSERT_TRUE(linear.create(frameBufferDesc({{0, &color}})));
    Render::setFrameBuffer(&linear);
    EXPECT_FALSE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
    Render::clear(cpr::CLEAR_COLOR);
    Render::copyFrameBufferToMemory(pixel, {1, 1, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    EXPECT_NEAR(pixel[1], 128, 1);
    Render::setFrameBuffer(nullptr);
    EXPECT_TRUE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
}
