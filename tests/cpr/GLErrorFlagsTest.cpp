/*
 * Checks that creating each cpr object kind (texture, render buffer, frame buffer and buffer)
 * reports a GL error left pending by earlier code, through ErrorRecorder, and still succeeds. Each
 * case raises errors, creates one object, and expects exactly one message for the first error,
 * attributed to create, with GL's error state drained afterwards. A final creation with nothing
 * pending must report nothing.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "cpr/src/Buffer.h"
#include "cpr/src/BufferDesc.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Texture.h"
#include "support/DeviceObjects.h"
#include "support/ErrorRecorder.h"
#include "support/GLTest.h"

using corvane_test::ErrorRecorder;

namespace {

class GLErrorFlagsGL : public corvane_test::GLTest
{
};

} // namespace

TEST_F(GLErrorFlagsGL, AnErrorLeftByEarlierCodeIsReportedWhenAnObjectIsCreated)
{
    struct Case
    {
        const char* name;
        std::function<bool()> create;
    };
    cpr::Texture texture;
    cpr::RenderBuffer renderBuffer;
    cpr::FrameBuffer frameBuffer;
    cpr::Buffer buffer;
    const uint8_t bytes[16] = {};
    const Case cases[] = {
        {"texture", [&] { return texture.create(corvane_test::textureDesc(2, 2), nullptr); }},
        {"render buffer", [&] { return renderBuffer.create(corvane_test::renderBufferDesc(2, 2)); }},
        {"frame buffer",
         [&] { return frameBuffer.create(corvane_test::frameBufferDesc({{0, &renderBuffer}})); }},
        {"buffer",
         [&] {
             cpr::BufferDesc desc;
             desc.size = sizeof(bytes);
             desc.data = bytes;
             return buffer.create(desc);
         }},
    };
    for (const Case& c : cases) {
        // Code outside the device raises an error and never reads it.
        glEnable(0xFFFF);
        // A second invalid call is made so that the single expected message shows one report per
        // creation, however many errors wait.
        glDepthFunc(0xFFFF);
        ErrorRecorder recorder;
        EXPECT_TRUE(c.create()) << c.name;
        // The first one, once, and the object is made all the same.
        ASSERT_EQ(recorder.messages(), std::vector<std::string>{"GL error 0x0500 raised earlier"}) << c.name;
        EXPECT_EQ(recorder.reports()[0].function, "create") << c.name;
        // No error left after creation shows every pending flag was read and cleared, not only the
        // one reported.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;
    }
    // Nothing pending, nothing reported.
    ErrorRecorder recorder;
    EXPECT_TRUE(texture.create(corvane_test::textureDesc(2, 2), nullptr));
    EXPECT_TRUE(recorder.reports().empty());
}
