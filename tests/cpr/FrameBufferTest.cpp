/*
 * Tests cpr::FrameBuffer on a live GL context. Descriptions built from render buffers and textures
 * are checked against the exact lines each refusal reports. The tests also cover what creation
 * takes from the attachments (size, samples, sRGB count, draw buffer count) and what
 * Render::setFrameBuffer changes (rectangles, draw and read buffers, sRGB writing, texture units).
 * Further tests show that clears, depth-tested draws and shadow comparisons reach the attached
 * level, face or slice, read back as bytes. The fixture's helpers query GL directly, so each check
 * covers what GL holds and not only cpr's records. Each test that binds a frame buffer makes the
 * display current again before it ends.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cpr/src/DepthStencilState.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Shader.h"
#include "cpr/src/Texture.h"
#include "support/ContextChange.h"
#include "support/DeviceObjects.h"
#include "support/DrawObjects.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"
#include "support/GLTestEnvironment.h"
#include "support/TextureProbe.h"

using cpr::CubeTextureData;
using cpr::FrameBuffer;
using cpr::FrameBufferDesc;
using cpr::Rect;
using cpr::Render;
using cpr::RenderBuffer;
using cpr::Texture;
using cpr::TextureData;
using cpr::TextureDesc;
using corvane_test::ContextChange;
using corvane_test::GLTestEnvironment;
using corvane_test::ErrorRecorder;
using corvane_test::frameBufferDesc;
using corvane_test::makeRenderBuffer;
using corvane_test::makeTexture;
using corvane_test::renderTargetDesc;
using corvane_test::textureFrameBufferDesc;
using corvane_test::GLCallRecorder;
using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

namespace {

// Fixture for the frame buffer tests; its helpers ask GL itself, so tests compare GL's state with
// what cpr reports.
class FrameBufferGL : public corvane_test::GLTest
{
protected:
    static GLint boundFrameBuffer()
    {
        // Starting at -1 tells a query that wrote nothing apart from the display's binding, which
        // is 0.
        GLint name = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
        return name;
    }

    static GLint integer(GLenum name)
    {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    // A description refused with its messages, on a device changed as given.
    struct RefusedCase
    {
        const char* name;
        FrameBufferDesc desc;
        std::function<void(cpr::Context&)> change;
        Strings messages;
    };

    // Applies the case's device change, then expects creation to fail with the case's own lines
    // followed by "invalid descriptor". The frame buffer must keep nothing: width 0 and GL name 0.
    static void expectRefused(const RefusedCase& test)
    {
        // The device change for the case is made while this ContextChange is held.
        ContextChange restore;
        test.change(*Render::getContext());
        ErrorRecorder recorder;
        FrameBuffer frameBuffer;
        EXPECT_FALSE(frameBuffer.create(test.desc)) << test.name;
        Strings expected = test.messages;
        expected.push_back("invalid descriptor");
        EXPECT_EQ(recorder.messages(), expected) << test.name;
        EXPECT_EQ(frameBuffer.getWidth(), 0) << test.name;
        EXPECT_EQ(frameBuffer.getDelegate().getName(), 0u) << test.name;
    }

    // One level (of one face) of a BGRA8 texture, as GL holds it.
    static Bytes texels(const Texture& texture, GLenum target, uint32_t level, size_t size)
    {
        // size is the caller's: the level's texel count times 4, because glGetTexImage writes the
        // whole image. An 8x4 level takes 32 × 4 = 128 bytes.
        Bytes bytes(size);
        // glGetTexImage reads the texture bound to target, so the read runs inside
        // withTextureBound.
        corvane_test::withTextureBound(
            texture, [&] { glGetTexImage(target, GLint(level), GL_BGRA, GL_UNSIGNED_BYTE, bytes.data()); });
        return bytes;
    }
};

// Texels of one colour, as B, G, R, A bytes.
Bytes repeated(size_t texels, const Bytes& color)
{
    // Appends the colour's bytes once per texel: repeated(4, red) gives 16 bytes.
    Bytes bytes;
    for (size_t texel = 0; texel < texels; ++texel)
        bytes.insert(bytes.end(), color.begin(), color.end());
    return bytes;
}

} // namespace

TEST_F(FrameBufferGL, InvalidDescriptionsAreReported)
{
    // All of these are 8x8 except large, which is 16x16. other differs from small only in format,
    // sRGB is small with sRGB set, and notCreated is never made.
    RenderBuffer small, other, large, depth, multisampled, notCreated, sRGB;
    makeRenderBuffer(small, 8, 8, cpr::PIXEL_FORMAT_BGRA8);
    makeRenderBuffer(other, 8, 8, cpr::PIXEL_FORMAT_RGBAF16);
    makeRenderBuffer(large, 16, 16, cpr::PIXEL_FORMAT_BGRA8);
    makeRenderBuffer(depth, 8, 8, cpr::PIXEL_FORMAT_DEPTH24);
    makeRenderBuffer(multisampled, 8, 8, cpr::PIXEL_FORMAT_BGRA8, 4);
    makeRenderBuffer(sRGB, 8, 8, cpr::PIXEL_FORMAT_BGRA8, 1, true);
    // Each lambda turns off one device capability, or lowers the colour attachment limit to 1, for
    // a single case.
    const auto noSRGB = [](cpr::Context& context) { context.sRGBFrameBuffers = false; };
    const auto noDepthOnly = [](cpr::Context& context) { context.depthOnlyFrameBuffers = false; };
    const auto oneColor = [](cpr::Context& context) { context.maxColorAttachments = 1; };
    const auto unchanged = [](cpr::Context&) {};
    // A fault in one attachment, such as an uncreated buffer or unsupported sRGB, adds "invalid
    // attachment" after its own line. Faults of the description as a whole report one line. With
    // slot 7 alone, the message names COLOR6, the slot right below it, just as the gap case names
    // COLOR1 below COLOR2.
    const RefusedCase cases[] = {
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
    for (const RefusedCase& test : cases)
        expectRefused(test);
}

TEST_F(FrameBufferGL, SizeSamplesAndSRGBComeFromTheAttachments)
{
    RenderBuffer color, depth;
    // A 24x12 RGBAF16 colour buffer with sRGB, and a depth-stencil buffer of the same size. The
    // frame buffer's 24x12 size, its single sample and its sRGB count of 1 all come from these.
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
    // destroy empties everything creation set: width, GL name and slots.
    frameBuffer.destroy();
    EXPECT_EQ(frameBuffer.getWidth(), 0);
    EXPECT_EQ(frameBuffer.getDelegate().getName(), 0u);
    EXPECT_TRUE(frameBuffer.getDesc().slots[0].empty());
}

TEST_F(FrameBufferGL, BindingSetsTheRectanglesAndDrawBuffers)
{
    // Four colour buffers of one size in slots 0 to 3 give four draw buffers.
    RenderBuffer buffers[4];
    for (RenderBuffer& buffer : buffers)
        makeRenderBuffer(buffer, 32, 16, cpr::PIXEL_FORMAT_BGRA8);
    FrameBuffer frameBuffer;
    ASSERT_TRUE(
        frameBuffer.create(frameBufferDesc({{0, &buffers[0]}, {1, &buffers[1]}, {2, &buffers[2]}, {3, &buffers[3]}})));
    EXPECT_EQ(frameBuffer.getDelegate().getDrawBufferCount(), 4u);
    const Rect scissor = {2, 2, 4, 4};
    // The scissor is set before binding. Binding resets the frame buffer and view rectangles to
    // 32x16 but leaves the scissor as it was set.
    Render::setScissorRect(scissor);
    const Strings calls = GLCallRecorder::during([&] { Render::setFrameBuffer(&frameBuffer); });
    // The recorded calls start with the bind, followed by glDrawBuffers for four buffers.
    EXPECT_EQ(calls.front(), GLCallRecorder::format("glBindFramebuffer", GL_FRAMEBUFFER,
                                                    frameBuffer.getDelegate().getName()));
    const GLenum anyList[1] = {};
    EXPECT_EQ(calls.at(1), GLCallRecorder::format("glDrawBuffers", 4, anyList));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    GLint drawBuffer = 0;
    // Draw buffer i is colour attachment i; this checks the last one, 3.
    glGetIntegerv(GL_DRAW_BUFFER3, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_COLOR_ATTACHMENT3);
    EXPECT_EQ(Render::getFrameBufferRect(), (Rect{0, 0, 32, 16}));
    EXPECT_EQ(Render::getViewRect(), (Rect{0, 0, 32, 16}));
    EXPECT_EQ(Render::getScissorRect(), scissor);
    // Setting the current one again issues nothing.
    EXPECT_TRUE(GLCallRecorder::during([&] { Render::setFrameBuffer(&frameBuffer); }).empty());

    // Binding null makes the display current: GL binding 0, draw buffer GL_BACK, and the display's
    // rectangle.
    Render::setFrameBuffer(nullptr);
    EXPECT_EQ(boundFrameBuffer(), 0);
    GLint display = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &display);
    EXPECT_EQ(display, GL_BACK);
    EXPECT_EQ(Render::getFrameBufferRect(), GLTestEnvironment::sDisplayRect);
    // Binding leaves the scissor alone, so it is set back to the display rectangle by hand for the
    // tests that follow.
    Render::setScissorRect(GLTestEnvironment::sDisplayRect);
}

TEST_F(FrameBufferGL, ADepthOnlyFrameBufferDrawsAndReadsNoColour)
{
    RenderBuffer depth;
    makeRenderBuffer(depth, 8, 8, cpr::PIXEL_FORMAT_DEPTH24);
    FrameBuffer frameBuffer;
    ASSERT_TRUE(frameBuffer.create(frameBufferDesc({{cpr::FRAME_BUFFER_DEPTH, &depth}})));
    // With no colour attachment there is nothing to draw to. There are zero draw buffers, and GL's
    // draw and read buffers are both none, which keeps the frame buffer complete.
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
    // Two ways to end a current frame buffer: destroy it, or create it again over itself with the
    // same description. Either one leaves the display current.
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
        EXPECT_EQ(Render::getFrameBufferRect(), GLTestEnvironment::sDisplayRect);
        EXPECT_EQ(Render::getViewRect(), GLTestEnvironment::sDisplayRect);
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
    // Green is byte 1 in B, G, R, A order. Linear 0.5 encodes in sRGB to about 0.735, and 0.735 ×
    // 255 ≈ 188. The linear buffer instead stores 0.5 × 255 ≈ 128.
    EXPECT_NEAR(pixel[1], 188, 1);

    RenderBuffer color;
    makeRenderBuffer(color, 4, 4, cpr::PIXEL_FORMAT_BGRA8);
    FrameBuffer linear;
    ASSERT_TRUE(linear.create(frameBufferDesc({{0, &color}})));
    Render::setFrameBuffer(&linear);
    // Binding a frame buffer with no sRGB attachment turns GL_FRAMEBUFFER_SRGB off; binding the
    // display turns it back on.
    EXPECT_FALSE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
    Render::clear(cpr::CLEAR_COLOR);
    Render::copyFrameBufferToMemory(pixel, {1, 1, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    EXPECT_NEAR(pixel[1], 128, 1);
    Render::setFrameBuffer(nullptr);
    EXPECT_TRUE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
}

TEST_F(FrameBufferGL, TextureAttachmentsAreValidated)
{
    // All are 8x8 render targets unless changed below: other differs in format, plain is not a
    // render target, levels has 2 levels, volume is 3D with depth 4, cube is a cube and large is
    // 16x16. notCreated is never made.
    Texture color, other, notCreated, plain, levels, volume, cube, large, sRGB, compressed;
    makeTexture(color, renderTargetDesc(8, 8));
    makeTexture(other, renderTargetDesc(8, 8, cpr::PIXEL_FORMAT_RGBAF16));
    TextureDesc plainDesc = renderTargetDesc(8, 8);
    plainDesc.renderTarget = false;
    makeTexture(plain, plainDesc);
    makeTexture(levels, renderTargetDesc(8, 8, cpr::PIXEL_FORMAT_BGRA8, 2));
    TextureDesc volumeDesc = renderTargetDesc(8, 8);
    volumeDesc.type = cpr::TEXTURE_3D;
    volumeDesc.depth = 4;
    makeTexture(volume, volumeDesc);
    TextureDesc cubeDesc = renderTargetDesc(8, 8);
    cubeDesc.type = cpr::TEXTURE_CUBE;
    makeTexture(cube, cubeDesc);
    makeTexture(large, renderTargetDesc(16, 16));
    TextureDesc sRGBDesc = renderTargetDesc(8, 8);
    sRGBDesc.sRGB = true;
    makeTexture(sRGB, sRGBDesc);
    {
        // No driver renders into block-compressed images; pretend this one may.
        ContextChange restore;
        // Marking BC1 renderable lets the texture be made, so the refusal comes from frame buffer
        // validation rather than from texture creation.
        Render::getContext()->formats[cpr::PIXEL_FORMAT_BC1].renderTarget = true;
        makeTexture(compressed, renderTargetDesc(8, 8, cpr::PIXEL_FORMAT_BC1));
    }
    RenderBuffer depth;
    makeRenderBuffer(depth, 16, 16, cpr::PIXEL_FORMAT_DEPTH24);
    // Builds a description with the texture alone in slot 0, then lets the case change that
    // attachment's level, slice or face.
    const auto slot = [](const Texture& texture, const std::function<void(cpr::FrameBufferAttachment&)>& change) {
        FrameBufferDesc desc = textureFrameBufferDesc({{0, &texture}});
        change(desc.slots[0]);
        return desc;
    };
    const auto level0 = [](cpr::FrameBufferAttachment&) {};
    const auto noSRGB = [](cpr::Context& context) { context.sRGBFrameBuffers = false; };
    const auto unchanged = [](cpr::Context&) {};
    // Indices at the count are refused: mip level 2 where only levels 0 and 1 exist, slice 4 with
    // a depth of 4, and face 6 of six faces. Attachment faults add "invalid attachment", while
    // size, type and gap faults concern the whole description and report one line.
    const RefusedCase cases[] = {
        {"not created", slot(notCreated, level0), unchanged, {"invalid texture", "invalid attachment"}},
        {"not a render target", slot(plain, level0), unchanged,
         {"texture must be created as a render target", "invalid attachment"}},
        {"mip level", slot(levels, [](cpr::FrameBufferAttachment& at) { at.mipLevel = 2; }), unchanged,
         {"mipLevel of 2 exceeds texture's mipmap count of 2", "invalid attachment"}},
        {"slice", slot(volume, [](cpr::FrameBufferAttachment& at) { at.slice = 4; }), unchanged,
         {"3D slice of 4 is invalid, texture depth is 4", "invalid attachment"}},
        {"cube face", slot(cube, [](cpr::FrameBufferAttachment& at) { at.cubeFace = 6; }), unchanged,
         {"cubeface index of 6 is invalid, must be from 0 to 6", "invalid attachment"}},
        {"compressed", slot(compressed, level0), unchanged,
         {"compressed formats cannot be attached to frame buffers", "invalid attachment"}},
        {"sRGB unsupported", slot(sRGB, level0), noSRGB,
         {"sRGB in use on attachment, but isn't supported on this device", "invalid attachment"}},
        {"sizes", [&] {
             // An 8x8 colour texture paired with a 16x16 depth render buffer: textures and render
             // buffers are held to one size together.
             FrameBufferDesc desc = textureFrameBufferDesc({{0, &color}});
             desc.slots[cpr::FRAME_BUFFER_DEPTH].renderBuffer = &depth;
             return desc;
         }(),
         unchanged, {"attachment dimensions do not match, all attachments must be of equal width and height"}},
        {"texture sizes", textureFrameBufferDesc({{0, &color}, {1, &large}}), unchanged,
         {"attachment dimensions do not match, all attachments must be of equal width and height"}},
        {"types", textureFrameBufferDesc({{0, &color}, {1, &cube}}), unchanged,
         {"all attached textures must be of the same type"}},
        {"gap", textureFrameBufferDesc({{0, &color}, {2, &other}}), unchanged,
         {"FRAME_BUFFER_COLOR1 is empty but FRAME_BUFFER_COLOR2 is in use. color attachments must be used "
          "sequentially"}},
    };
    for (const RefusedCase& test : cases)
        expectRefused(test);
}

TEST_F(FrameBufferGL, FourColourTexturesClearAndReadBackExactBytes)
{
    Texture textures[4];
    for (Texture& texture : textures)
        makeTexture(texture, renderTargetDesc(8, 4));
    FrameBuffer frameBuffer;
    // Four 8x4 colour textures, in slots 0 to 3.
    ASSERT_TRUE(frameBuffer.create(
        textureFrameBufferDesc({{0, &textures[0]}, {1, &textures[1]}, {2, &textures[2]}, {3, &textures[3]}})));
    EXPECT_EQ(frameBuffer.getDelegate().getDrawBufferCount(), 4u);
    Render::setFrameBuffer(&frameBuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // One clear reaches every draw buffer.
    Render::setClearColor(51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1.0f);
    Render::clear(cpr::CLEAR_COLOR);
    // The clear colour is 51, 102, 153 as R, G, B; read back in B, G, R, A order it is 153, 102,
    // 51, 255. Texel (7, 3) is the last one of the 8x4 image.
    const Bytes cleared = {153, 102, 51, 255};
    for (uint32_t slot = 0; slot < 4; ++slot) {
        Bytes pixel(4);
        Render::copyFrameBufferToMemory(pixel.data(), {7, 3, 1, 1}, slot);
        EXPECT_EQ(pixel, cleared) << "slot " << slot;
    }
    // Each slot reaches its own texture.
    for (int slot = 0; slot < 4; ++slot) {
        // glClearBufferfv clears draw buffer slot alone, with R = slot/255, G = 0, B = 1 and A =
        // (200+slot)/255. Stored as B, G, R, A, that is 255, 0, slot, 200+slot; for slot 2, 255,
        // 0, 2, 202.
        const float value[4] = {slot / 255.0f, 0.0f, 1.0f, (200 + slot) / 255.0f};
        glClearBufferfv(GL_COLOR, slot, value);
    }
    // The display is made current again before the texels are read through each texture.
    Render::setFrameBuffer(nullptr);
    // An 8x4 level holds 32 texels, which is 128 bytes.
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(texels(textures[slot], GL_TEXTURE_2D, 0, 128),
                  repeated(32, {255, 0, uint8_t(slot), uint8_t(200 + slot)}))
            << "slot " << slot;
    // What was rendered into a texture shows when it is drawn.
    const std::array<uint8_t, 4> drawn = {255, 0, 2, 202};
    // Sampling the slot 2 texture gives back the bytes that slot 2 was cleared to.
    EXPECT_EQ(corvane_test::sampleTexture(textures[2], 0.0f), drawn);
}

TEST_F(FrameBufferGL, EightColourTexturesBindEightDrawBuffers)
{
    // The test needs a device with exactly eight colour attachments and stops here on any other
    // count.
    ASSERT_EQ(Render::getContext()->maxColorAttachments, 8);
    Texture textures[8];
    FrameBufferDesc desc;
    for (uint32_t slot = 0; slot < 8; ++slot) {
        // Eight 4x4 RF16 textures fill every colour slot.
        makeTexture(textures[slot], renderTargetDesc(4, 4, cpr::PIXEL_FORMAT_RF16));
        desc.slots[slot].texture = &textures[slot];
    }
    FrameBuffer frameBuffer;
    ASSERT_TRUE(frameBuffer.create(desc));
    EXPECT_EQ(frameBuffer.getDelegate().getDrawBufferCount(), 8u);
    Render::setFrameBuffer(&frameBuffer);
    // The last draw buffer, 7, names colour attachment 7.
    EXPECT_EQ(integer(GL_DRAW_BUFFER7), GL_COLOR_ATTACHMENT7);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    Render::setFrameBuffer(nullptr);
}

TEST_F(FrameBufferGL, ADepthTextureAloneIsCompleteWithoutDrawOrReadBuffers)
{
    // A strict driver counts a frame buffer whose draw or read buffer names
    // a missing colour image incomplete: creation sets both to none.
    Texture depth;
    makeTexture(depth, renderTargetDesc(8, 8, cpr::PIXEL_FORMAT_DEPTH24));
    FrameBuffer frameBuffer;
    ASSERT_TRUE(frameBuffer.create(textureFrameBufferDesc({{cpr::FRAME_BUFFER_DEPTH, &depth}})));
    EXPECT_EQ(frameBuffer.getDelegate().getDrawBufferCount(), 0u);
    // GL is bound directly, not through Render, so the draw and read buffers seen here are the
    // ones creation set.
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer.getDelegate().getName());
    EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_NONE);
    EXPECT_EQ(integer(GL_READ_BUFFER), GL_NONE);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Render::setFrameBuffer(&frameBuffer);
    // A depth clear writes 1, which reads back through FRAME_BUFFER_DEPTH as the byte 255.
    Render::clear(cpr::CLEAR_DEPTH);
    uint8_t value = 0;
    Render::copyFrameBufferToMemory(&value, {7, 7, 1, 1}, cpr::FRAME_BUFFER_DEPTH);
    EXPECT_EQ(value, 255);
    Render::setFrameBuffer(nullptr);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
}

namespace {

// A covering triangle at a depth (clip space, -1 to 1) in a colour.
const char kDepthVertex[] = "uniform float uDepth;\n"
                            "BEGIN_PARAMS\n"
                            "INPUT0(float2, vPosition)\n"
                            "END_PARAMS\n"
                            "{\n"
                            "    OUT_POSITION = float4(vPosition, uDepth, 1.0);\n"
                            "}\n";

// Depth testing on (less, with writes), as the renderer's passes draw.
void pushDepthTest(cpr::DepthStencilState& state)
{
    // The pushed state stays in effect until popDepthStencilState; each test that pushes it also
    // pops it.
    cpr::DepthStencilStateDesc desc;
    desc.depthTest = true;
    desc.depthWrite = true;
    desc.depthTestFunc = cpr::COMPARE_LESS;
    ASSERT_TRUE(state.create(desc));
    Render::pushDepthStencilState(&state);
}

} // namespace

TEST_F(FrameBufferGL, DepthTestingIntoADepth24RenderBuffer)
{
    RenderBuffer color, depth;
    makeRenderBuffer(color, 8, 8);
    makeRenderBuffer(depth, 8, 8, cpr::PIXEL_FORMAT_DEPTH24);
    FrameBuffer frameBuffer;
    ASSERT_TRUE(frameBuffer.create(frameBufferDesc({{0, &color}, {cpr::FRAME_BUFFER_DEPTH, &depth}})));
    cpr::Shader shader;
    corvane_test::makeShader(shader, kDepthVertex, corvane_test::kUniformColorPixel);
    corvane_test::CoverTriangle triangle(shader);
    cpr::DepthStencilState state;
    pushDepthTest(state);
    Render::setFrameBuffer(&frameBuffer);
    // Depth is cleared to 1, so the first layer passes the less test everywhere.
    Render::clear(cpr::CLEAR_COLOR | cpr::CLEAR_DEPTH);
    Render::setShader(&shader);
    const int16_t depthParam = shader.getParameter("uDepth");
    const int16_t colorParam = shader.getParameter("uColor");
    // Green in the middle, red behind it, blue in front of it.
    struct Layer
    {
        float depth;
        float rgba[4];
        Bytes seen;
    };
    // Clip depth z lands at (z + 1) / 2. Green at 0 lands at 0.5 and passes against 1. Red at 0.5
    // lands at 0.75, which is not less than 0.5, so green stays. Blue at -0.5 lands at 0.25 and
    // replaces green. Seen bytes are B, G, R, A, so blue reads 255, 0, 0, 255.
    const Layer layers[] = {
        {0.0f, {0, 1, 0, 1}, {0, 255, 0, 255}},
        {0.5f, {1, 0, 0, 1}, {0, 255, 0, 255}},
        {-0.5f, {0, 0, 1, 1}, {255, 0, 0, 255}},
    };
    for (const Layer& layer : layers) {
        Render::setParam1f(depthParam, layer.depth);
        Render::setParam4f(colorParam, layer.rgba);
        triangle.draw();
        EXPECT_EQ(corvane_test::readPixel(3, 5), layer.seen) << layer.depth;
    }
    // The depth buffer holds the nearest: -0.5 in clip space is 0.25.
    uint8_t nearest = 0;
    Render::copyFrameBufferToMemory(&nearest, {3, 5, 1, 1}, cpr::FRAME_BUFFER_DEPTH);
    // 0.25 × 255 = 63.75, which reads back as about 64.
    EXPECT_NEAR(nearest, 64, 1);
    Render::popDepthStencilState();
    Render::setShader(nullptr);
    Render::setFrameBuffer(nullptr);
}

TEST_F(FrameBufferGL, AShadowMapRenderedIntoADepth24TextureIsSampledWithComparison)
{
    // The occluder covers the left half of the map at depth 0.25; the right
    // half keeps the cleared depth 1.
    Texture shadowMap;
    TextureDesc mapDesc = renderTargetDesc(16, 16, cpr::PIXEL_FORMAT_DEPTH24);
    // depthCompare makes sampling return a comparison result. Point filtering keeps each result 0
    // or 1, taken from a single texel.
    mapDesc.sampler.depthCompare = true;
    mapDesc.sampler.minifyFilter = mapDesc.sampler.magnifyFilter = cpr::FILTER_POINT;
    makeTexture(shadowMap, mapDesc);
    FrameBuffer depthOnly;
    // The shadow map is attached alone, so nothing is drawn to colour.
    ASSERT_TRUE(depthOnly.create(textureFrameBufferDesc({{cpr::FRAME_BUFFER_DEPTH, &shadowMap}})));
    cpr::Shader occluder;
    // The occluder discards its fragments right of x = 8, so only the left half of the map takes
    // its depth of 0.25.
    corvane_test::makeShader(occluder, kDepthVertex,
                             "BEGIN_PARAMS\n"
                             "OUTPUT_COLOR0(float4)\n"
                             "END_PARAMS\n"
                             "{\n"
                             "    if (gl_FragCoord.x > 8.0)\n"
                             "        discard;\n"
                             "    OUT_COLOR0 = float4(0.0);\n"
                             "}\n");
    cpr::DepthStencilState state;
    pushDepthTest(state);
    Render::setFrameBuffer(&depthOnly);
    Render::clear(cpr::CLEAR_DEPTH);
    Render::setShader(&occluder);
    Render::setParam1f(occluder.getParameter("uDepth"), -0.5f);
    {
        corvane_test::CoverTriangle triangle(occluder);
        triangle.draw();
    }
    // The depth test ends with the occluder; the receiver is drawn without it.
    Render::popDepthStencilState();

    // A receiver at depth 0.5 everywhere: lit (white) where the map is
    // farther, shadowed (black) where the occluder is nearer.
    cpr::Shader receiver;
    corvane_test::makeShader(receiver, corvane_test::kPositionVertex,
                             "USE_TEXTURE2DSHADOW(tShadow);\n"
                             "BEGIN_PARAMS\n"
                             "OUTPUT_COLOR0(float4)\n"
                             "END_PARAMS\n"
                             "{\n"
                             "    float lit = texture(tShadow, float3(gl_FragCoord.xy / 16.0, 0.5));\n"
                             "    OUT_COLOR0 = float4(lit, lit, lit, 1.0);\n"
                             "}\n");
    // The receiver's target is 16x16, the map's size, so gl_FragCoord.xy / 16 picks one map texel
    // per pixel.
    corvane_test::ColorTarget target(16, 16);
    Render::setShader(&receiver);
    Render::setParamTex(receiver.getParameter("tShadow"), &shadowMap);
    corvane_test::CoverTriangle triangle(receiver);
    triangle.draw();
    // Column 3 lies in the occluded half, where the map's 0.25 is nearer than the receiver's 0.5,
    // so it reads black. Column 12 faces the cleared 1 and reads white. Rows 2, 8 and 13 span the
    // height.
    for (int y : {2, 8, 13}) {
        EXPECT_EQ(corvane_test::readPixel(3, y), (Bytes{0, 0, 0, 255})) << y;
        EXPECT_EQ(corvane_test::readPixel(12, y), (Bytes{255, 255, 255, 255})) << y;
    }
    // The shadow map and the shader are unset before they go out of scope.
    Render::setParamTex(receiver.getParameter("tShadow"), nullptr);
    Render::setShader(nullptr);
}

TEST_F(FrameBufferGL, CreationKeepsTheBoundFrameBuffer)
{
    RenderBuffer color;
    makeRenderBuffer(color, 4, 4);
    Texture texture;
    makeTexture(texture, renderTargetDesc(4, 4));
    FrameBuffer current, created;
    ASSERT_TRUE(current.create(frameBufferDesc({{0, &color}})));
    Render::setFrameBuffer(&current);
    // Creating a second frame buffer, here from the texture alone, leaves GL bound to the current
    // one.
    ASSERT_TRUE(created.create(&texture, nullptr));
    EXPECT_EQ(GLuint(boundFrameBuffer()), current.getDelegate().getName());
    Render::setFrameBuffer(nullptr);
}

TEST_F(FrameBufferGL, CombinationsGLCannotRenderIntoAreRefused)
{
    // A depth image in a colour slot, or a colour image in the depth slot,
    // passes validation; GL counts the frame buffer incomplete.
    RenderBuffer color, depth;
    makeRenderBuffer(color, 8, 8, cpr::PIXEL_FORMAT_BGRA8);
    makeRenderBuffer(depth, 8, 8, cpr::PIXEL_FORMAT_DEPTH24);
    // The first case puts depth in colour slot 0; the second puts the colour buffer in the depth
    // slot as well.
    const FrameBufferDesc cases[] = {
        frameBufferDesc({{0, &depth}}),
        frameBufferDesc({{0, &color}, {cpr::FRAME_BUFFER_DEPTH, &color}}),
    };
    for (const FrameBufferDesc& desc : cases) {
        ErrorRecorder recorder;
        FrameBuffer frameBuffer;
        EXPECT_FALSE(frameBuffer.create(desc));
        // The refusal quotes GL's incomplete status in one line, with no "invalid descriptor"
        // after it.
        EXPECT_EQ(recorder.messages(), Strings{"frame buffer is incomplete (GL status 0x8CD6)"});
        // A refused creation keeps nothing and leaves the display bound.
        EXPECT_EQ(frameBuffer.getDelegate().getName(), 0u);
        EXPECT_EQ(frameBuffer.getWidth(), 0);
        EXPECT_TRUE(frameBuffer.getDesc().slots[0].empty());
        EXPECT_EQ(boundFrameBuffer(), 0);
    }
}

TEST_F(FrameBufferGL, LevelsFacesAndSlicesAreRenderedInto)
{
    TextureDesc cube = renderTargetDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8, 2);
    cube.type = cpr::TEXTURE_CUBE;
    TextureDesc volume = renderTargetDesc(2, 2);
    volume.type = cpr::TEXTURE_3D;
    volume.depth = 3;
    // Each slice is 4 texels. middleSlice holds the 3D texture's three 2x2 slices in order (black,
    // red, black), 48 bytes in all.
    const Bytes black = {0, 0, 0, 0}, red = {0, 0, 255, 255};
    Bytes middleSlice = repeated(4, black);
    for (const Bytes& slice : {repeated(4, red), repeated(4, black)})
        middleSlice.insert(middleSlice.end(), slice.begin(), slice.end());
    // Each case clears one image red and reads one image back: the attached image shows red and
    // its neighbour stays black. Level 1 of a 4x4 texture is 2x2, so 4 texels. Cube face 3 reads
    // through GL_TEXTURE_CUBE_MAP_NEGATIVE_Y and face 2 through POSITIVE_Y, in GL's face order.
    const struct {
        const char* name;
        TextureDesc desc;
        uint8_t mipLevel;
        uint8_t cubeFace;
        uint16_t slice;
        GLenum readTarget;
        uint32_t readLevel;
        Bytes expected;
    } cases[] = {
        {"2D level 1", renderTargetDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8, 3), 1, 0, 0, GL_TEXTURE_2D, 1, repeated(4, red)},
        {"2D level 0 beside it", renderTargetDesc(4, 4, cpr::PIXEL_FORMAT_BGRA8, 3), 1, 0, 0, GL_TEXTURE_2D, 0,
         repeated(16, black)},
        {"cube face 3, level 1", cube, 1, 3, 0, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 1, repeated(4, red)},
        {"cube face 2 beside it", cube, 1, 3, 0, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 1, repeated(4, black)},
        {"3D slice 1", volume, 0, 0, 1, GL_TEXTURE_3D, 0, middleSlice},
    };
    // Every image starts black, so what the clear reached shows.
    const Bytes zeros(256, 0);
    // 256 zero bytes cover the largest image, a 64-byte 4x4 BGRA8 level; every level and every
    // cube face starts from them.
    TextureData data;
    for (const void*& level : data.levels)
        level = zeros.data();
    CubeTextureData cubeData;
    for (TextureData& face : cubeData.faces)
        face = data;
    Render::setClearColor(1, 0, 0, 1);
    for (const auto& test : cases) {
        Texture texture;
        // Cube descriptions take per-face data; the others take one TextureData.
        ASSERT_TRUE(test.desc.type == cpr::TEXTURE_CUBE ? texture.create(test.desc, cubeData)
                                                        : texture.create(test.desc, data))
            << test.name;
        FrameBufferDesc desc = textureFrameBufferDesc({{0, &texture}});
        desc.slots[0].mipLevel = test.mipLevel;
        desc.slots[0].cubeFace = test.cubeFace;
        desc.slots[0].slice = test.slice;
        FrameBuffer frameBuffer;
        ASSERT_TRUE(frameBuffer.create(desc)) << test.name;
        // The size is that of level 0 whatever level is attached.
        EXPECT_EQ(frameBuffer.getWidth(), test.desc.width) << test.name;
        Render::setFrameBuffer(&frameBuffer);
        Render::clear(cpr::CLEAR_COLOR);
        Render::setFrameBuffer(nullptr);
        // The display is made current before the read, and only as many bytes as the expected
        // image holds are read.
        EXPECT_EQ(texels(texture, test.readTarget, test.readLevel, test.expected.size()), test.expected) << test.name;
    }
}

TEST_F(FrameBufferGL, BindingForgetsTheUnitsOfItsTextures)
{
    Texture target, other;
    makeTexture(target, renderTargetDesc(4, 4));
    makeTexture(other, renderTargetDesc(4, 4));
    FrameBuffer frameBuffer;
    ASSERT_TRUE(frameBuffer.create(&target, nullptr));
    // target is bound on units 3 and 11 and other on unit 4, all before target's frame buffer is
    // bound.
    Render::bindTexture(3, &target, -1);
    Render::bindTexture(11, &target, -1);
    Render::bindTexture(4, &other, -1);
    const Strings calls = GLCallRecorder::during([&] { Render::setFrameBuffer(&frameBuffer); });
    // Binding forgets target on both of its units, in Render and in GLTexture::getBoundName alike.
    // Yet no recorded call has Texture in its name.
    for (uint32_t unit : {3u, 11u}) {
        EXPECT_EQ(Render::getBoundTexture(unit), nullptr) << unit;
        EXPECT_EQ(cpr::GLTexture::getBoundName(unit), 0u) << unit;
    }
    // Unit 4 holds a texture that is not attached, and it keeps it.
    EXPECT_EQ(Render::getBoundTexture(4), &other);
    EXPECT_EQ(cpr::GLTexture::getBoundName(4), other.getDelegate().getName());
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.find("Texture") != std::string::npos; }),
              0);
    // The display holds no texture: binding it forgets nothing.
    Render::bindTexture(3, &target, -1);
    Render::setFrameBuffer(nullptr);
    EXPECT_EQ(Render::getBoundTexture(3), &target);
    // Units 3 and 4 are emptied and unit 0 is made active, so later tests start without these
    // bindings.
    for (uint32_t unit : {3u, 4u})
        Render::bindTexture(unit, nullptr, -1);
    glActiveTexture(GL_TEXTURE0);
}
