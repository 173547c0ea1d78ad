/*
 * Tests RenderBuffer creation against a live GL context. The tests cover the validation messages
 * and the sample limit taken from GL. They check the failure when GL itself refuses the storage,
 * and that the GL storage matches the description. They also cover the uncreated state and the
 * buffers made for the display. A helper reads storage parameters straight from GL by binding the
 * buffer's GL name.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"
#include "support/ContextChange.h"
#include "support/DeviceObjects.h"
#include "support/ErrorRecorder.h"
#include "support/GLTest.h"

using cpr::RenderBuffer;
using cpr::RenderBufferDesc;
using corvane_test::ErrorRecorder;
using corvane_test::renderBufferDesc;
using Messages = std::vector<std::string>;

namespace {

class RenderBufferGL : public corvane_test::GLTest
{
};

// Binds the buffer, reads one storage parameter and unbinds again, leaving the render buffer
// binding at 0. The value stays -1 if the query writes nothing.
GLint parameter(const RenderBuffer& buffer, GLenum name)
{
    GLint value = -1;
    glBindRenderbuffer(GL_RENDERBUFFER, buffer.getDelegate().getName());
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, name, &value);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return value;
}

} // namespace

TEST_F(RenderBufferGL, InvalidDescriptionsAreReportedAndKeepTheOldBuffer)
{
    const struct {
        RenderBufferDesc desc;
        const char* message;
    } cases[] = {
        {renderBufferDesc(0, 16), "zero-sized dimensions"},
        {renderBufferDesc(16, 0), "zero-sized dimensions"},
        {renderBufferDesc(16385, 16), "dimensions 16385x16 exceed 16384"},
        {renderBufferDesc(16, 16384 + 100), "dimensions 16x16484 exceed 16384"},
        {renderBufferDesc(16, 16, cpr::PIXEL_FORMAT_BGRA8, 0), "sample count of 0 is invalid, must be > 1 and < 16"},
        {renderBufferDesc(16, 16, cpr::PIXEL_FORMAT_BGRA8, 17), "sample count of 17 is invalid, must be > 1 and < 16"},
        {renderBufferDesc(16, 16, 25), "invalid pixel format"},
        {renderBufferDesc(16, 16, cpr::PIXEL_FORMAT_R8), "invalid pixel format for render buffer"},
        {renderBufferDesc(16, 16, cpr::PIXEL_FORMAT_BC1), "invalid pixel format for render buffer"},
    };
    // A failed validation must leave the earlier 8x8 buffer in place: same GL name, same
    // description, still valid.
    RenderBuffer buffer;
    ASSERT_TRUE(buffer.create(renderBufferDesc(8, 8)));
    const GLuint name = buffer.getDelegate().getName();
    for (const auto& test : cases) {
        ErrorRecorder recorder;
        EXPECT_FALSE(buffer.create(test.desc));
        EXPECT_EQ(recorder.messages(), (Messages{test.message, "invalid RenderBufferDesc"}));
        EXPECT_TRUE(buffer.valid(false));
        EXPECT_EQ(buffer.getDelegate().getName(), name);
        EXPECT_EQ(buffer.getDesc().width, 8);
    }
}

TEST_F(RenderBufferGL, MoreSamplesThanGLAllowsAreRefused)
{
    GLint limit = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &limit);
    // The test needs a GL limit below the description's own bound of 16. Otherwise limit + 1 would
    // fail the description check first and give a different message.
    ASSERT_LT(limit, 16) << "this driver allows every sample count the description does";
    ErrorRecorder recorder;
    RenderBuffer buffer;
    EXPECT_FALSE(buffer.create(renderBufferDesc(16, 16, cpr::PIXEL_FORMAT_BGRA8, uint16_t(limit + 1))));
    // The upper bound in the message is GL's limit, not 16.
    EXPECT_EQ(recorder.messages(),
              (Messages{"sample count of " + std::to_string(limit + 1) + " is invalid, must be > 1 and < " +
                            std::to_string(limit),
                        "invalid RenderBufferDesc"}));
    // The limit itself is accepted.
    EXPECT_TRUE(buffer.create(renderBufferDesc(16, 16, cpr::PIXEL_FORMAT_BGRA8, uint16_t(limit))));
}

TEST_F(RenderBufferGL, StorageGLRefusesIsAFailure)
{
    // With the limit raised past GL's own, the description passes and GL
    // refuses the storage.
    corvane_test::ContextChange restore;
    // Raising the context's limit past GL's lets limit + 1 pass validation, so GL's refusal is
    // what fails. GL error 0x0502 is GL_INVALID_OPERATION.
    cpr::Render::getContext()->maxSamples = 16;
    GLint limit = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &limit);
    ErrorRecorder recorder;
    RenderBuffer buffer;
    EXPECT_FALSE(buffer.create(renderBufferDesc(16, 16, cpr::PIXEL_FORMAT_BGRA8, uint16_t(limit + 1))));
    EXPECT_EQ(recorder.messages(),
              (Messages{"GL error 0x0502 while creating the render buffer", "delegate creation failed"}));
    EXPECT_EQ(recorder.reports()[0].function, "create");
    // Unlike a failed validation, a failed GL creation leaves the buffer invalid with no GL name.
    EXPECT_FALSE(buffer.valid(false));
    EXPECT_EQ(buffer.getDelegate().getName(), 0u);
}

TEST_F(RenderBufferGL, StorageFollowsTheDescription)
{
    const struct {
        RenderBufferDesc desc;
        GLint internalFormat;
        bool multisampled;
    } cases[] = {
        {renderBufferDesc(16, 8), GL_RGBA8, false},
        {renderBufferDesc(4, 4, cpr::PIXEL_FORMAT_RF16), GL_R16F, false},
        {renderBufferDesc(32, 32, cpr::PIXEL_FORMAT_DEPTH24), GL_DEPTH_COMPONENT24, false},
        {renderBufferDesc(16, 16, cpr::PIXEL_FORMAT_BGRA8, 4), GL_RGBA8, true},
    };
    for (const auto& test : cases) {
        RenderBuffer buffer;
        ASSERT_TRUE(buffer.create(test.desc));
        EXPECT_TRUE(buffer.valid(true));
        EXPECT_EQ(parameter(buffer, GL_RENDERBUFFER_WIDTH), test.desc.width);
        EXPECT_EQ(parameter(buffer, GL_RENDERBUFFER_HEIGHT), test.desc.height);
        EXPECT_EQ(parameter(buffer, GL_RENDERBUFFER_INTERNAL_FORMAT), test.internalFormat);
        if (test.multisampled) {
            // GL may round a sample count up, so the check only asks for a multisampled buffer.
            // Single-sampled storage reports 0 samples.
            EXPECT_GE(parameter(buffer, GL_RENDERBUFFER_SAMPLES), 2);
        } else {
            EXPECT_EQ(parameter(buffer, GL_RENDERBUFFER_SAMPLES), 0);
        }
    }
}

TEST_F(RenderBufferGL, ABufferNotCreatedSaysSo)
{
    ErrorRecorder recorder;
    RenderBuffer buffer;
    // valid(false) checks quietly. valid(true) also reports why the buffer is invalid.
    EXPECT_FALSE(buffer.valid(false));
    EXPECT_TRUE(recorder.reports().empty());
    EXPECT_FALSE(buffer.valid(true));
    EXPECT_EQ(recorder.messages(), Messages{"render buffer has not been successfully created"});
}

TEST_F(RenderBufferGL, DisplayBuffersAreTheWindowsOwn)
{
    // The size is taken from the viewport at the time of creation. The later viewport of 128x96
    // must not change the descriptions.
    glViewport(0, 0, 40, 30);
    const cpr::RenderDesc::DisplayDesc display = {true};
    RenderBuffer color, depth;
    ASSERT_TRUE(color.createForDisplay(display, false));
    ASSERT_TRUE(depth.createForDisplay(display, true));
    glViewport(0, 0, 128, 96);
    for (const RenderBuffer* buffer : {&color, &depth}) {
        EXPECT_TRUE(buffer->valid(true));
        // GL name 0 stands for the window's own buffers, so there is no render buffer object.
        // Passing true gives the depth-stencil format and false the colour format.
        EXPECT_EQ(buffer->getDelegate().getName(), 0u);
        EXPECT_EQ(buffer->getDesc().width, 40);
        EXPECT_EQ(buffer->getDesc().height, 30);
        EXPECT_EQ(buffer->getDesc().samples, 1);
        EXPECT_EQ(buffer->getDesc().sRGB, 1);
    }
    EXPECT_EQ(color.getDesc().format, cpr::PIXEL_FORMAT_BGRA8);
    EXPECT_EQ(depth.getDesc().format, cpr::PIXEL_FORMAT_DEPTH24_STENCIL8);
}
