/*
 * Tests Render::copyFrameBufferToMemory. It must read from the display or from a frame buffer of
 * the test's own. It must give the exact bytes with rows packed tightly and restore the GL read
 * state afterwards. Bad requests must be refused before any GL call. The ReadBackGL fixture makes
 * its frame buffer current through useFrameBuffer. It puts the display back in TearDown, before
 * the base class tears down.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"
#include "support/DeviceObjects.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"
#include "support/GLTestEnvironment.h"

using cpr::FrameBuffer;
using cpr::Rect;
using cpr::Render;
using cpr::RenderBuffer;
using corvane_test::ErrorRecorder;
using corvane_test::GLCallRecorder;
using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

namespace {

const int kWidth = corvane_test::GLTestEnvironment::sWidth;
const int kHeight = corvane_test::GLTestEnvironment::sHeight;
// 0xCD fills every byte the read must not write, so an overrun or a refused read shows up as a
// changed byte.
constexpr uint8_t kUntouched = 0xCD;

// Reads into a buffer of exactly the expected size plus guard bytes, which
// must stay untouched.
Bytes readBack(const Rect& rect, uint32_t slot, size_t expectedBytes)
{
    // Eight guard bytes past the expected size catch rows written with padding or extra pixels.
    Bytes bytes(expectedBytes + 8, kUntouched);
    Render::copyFrameBufferToMemory(bytes.data(), rect, slot);
    for (size_t guard = expectedBytes; guard < bytes.size(); ++guard)
        EXPECT_EQ(bytes[guard], kUntouched) << "written past the rows at byte " << guard;
    bytes.resize(expectedBytes);
    return bytes;
}

GLint integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

class ReadBackGL : public corvane_test::GLTest
{
protected:
    void TearDown() override
    {
        Render::setFrameBuffer(nullptr);
        GLTest::TearDown();
    }

    // A frame buffer of our own, current, over the given render buffers.
    void useFrameBuffer(std::initializer_list<std::pair<uint32_t, const RenderBuffer*>> slots)
    {
        ASSERT_TRUE(mFrameBuffer.create(corvane_test::frameBufferDesc(slots)));
        Render::setFrameBuffer(&mFrameBuffer);
    }

    FrameBuffer mFrameBuffer;
};

} // namespace

TEST_F(ReadBackGL, TheDisplayGivesBackTheClearColour)
{
    Render::setClearColor(1, 0, 0, 1);
    Render::clear(cpr::CLEAR_COLOR);
    // Red comes back in B, G, R, A byte order.
    const Bytes red = {0, 0, 255, 255};
    for (const Rect& pixel : {Rect{0, 0, 1, 1}, Rect{kWidth - 1, kHeight - 1, 1, 1}, Rect{64, 20, 1, 1}})
        EXPECT_EQ(readBack(pixel, cpr::FRAME_BUFFER_COLOR0, 4), red) << pixel.x << ", " << pixel.y;
    const Bytes row = readBack({10, 10, 3, 1}, cpr::FRAME_BUFFER_COLOR0, 12);
    // In a row of three 4-byte pixels, the last pixel is bytes 8 to 11.
    EXPECT_EQ(Bytes(row.begin() + 8, row.end()), red);
}

TEST_F(ReadBackGL, TheDisplayIsReadFromTheBackBufferAndStatesAreRestored)
{
    Render::setClearColor(0, 1, 0, 1);
    Render::clear(cpr::CLEAR_COLOR);
    uint8_t pixel[4] = {};
    const Strings calls =
        GLCallRecorder::during([&] { Render::copyFrameBufferToMemory(pixel, {2, 2, 1, 1}, cpr::FRAME_BUFFER_COLOR0); });
    // The pack alignment is set to 1 so rows are not padded, and the read buffer is chosen for the
    // slot. After the read, both are set back to the values GL held before: GL_BACK and the
    // default alignment of 4.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], GLCallRecorder::format("glPixelStorei", GL_PACK_ALIGNMENT, 1));
    EXPECT_EQ(calls[1], GLCallRecorder::format("glReadBuffer", GL_BACK));
    EXPECT_EQ(calls[2], GLCallRecorder::format("glReadPixels", 2, 2, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, pixel));
    EXPECT_EQ(calls[3], GLCallRecorder::format("glReadBuffer", GL_BACK));
    EXPECT_EQ(calls[4], GLCallRecorder::format("glPixelStorei", GL_PACK_ALIGNMENT, 4));
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(integer(GL_READ_BUFFER), GL_BACK);
    EXPECT_EQ(integer(GL_PACK_ALIGNMENT), 4);
}

TEST_F(ReadBackGL, BadRequestsAreReportedAndWriteNothing)
{
    const struct {
        Rect rect;
        uint32_t slot;
        const char* message;
    } cases[] = {
        {{0, 0, kWidth + 1, 1}, 0, "specified rectangle exceeds frame buffer bounds"},
        {{1, 0, kWidth, 1}, 0, "specified rectangle exceeds frame buffer bounds"},
        {{0, kHeight - 1, 1, 2}, 0, "specified rectangle exceeds frame buffer bounds"},
        {{-1, 0, 1, 1}, 0, "specified rectangle exceeds frame buffer bounds"},
        {{4, 4, -2, 1}, 0, "specified rectangle exceeds frame buffer bounds"},
        {{0x7FFFFFFF, 0, 0x7FFFFFFF, 1}, 0, "specified rectangle exceeds frame buffer bounds"},
        {{0, 0, 1, 1}, 9, "invalid frame buffer slot 9, must be from 0 to 8"},
        {{0, 0, 1, 1}, 0xFFFFFFFF, "invalid frame buffer slot 4294967295, must be from 0 to 8"},
        {{0, 0, 1, 1}, cpr::FRAME_BUFFER_COLOR1, "specified slot is empty in the current frame buffer"},
        {{0, 0, 1, 1}, cpr::FRAME_BUFFER_DEPTH, "the display frame buffer has no depth buffer to read back"},
    };
    for (const auto& test : cases) {
        ErrorRecorder recorder;
        Bytes bytes(16, kUntouched);
        // A refused request issues no GL call at all and leaves all 16 bytes untouched.
        EXPECT_TRUE(GLCallRecorder::during([&] {
                        Render::copyFrameBufferToMemory(bytes.data(), test.rect, test.slot);
                    }).empty());
        EXPECT_EQ(recorder.messages(), Strings{test.message});
        EXPECT_EQ(recorder.reports()[0].function, "copyFrameBufferToMemory");
        EXPECT_EQ(bytes, Bytes(16, kUntouched));
    }
}

TEST_F(ReadBackGL, NarrowPixelsArriveTightlyPacked)
{
    // Rows of three 2-byte pixels are 6 bytes: no padding to 4.
    RenderBuffer half;
    corvane_test::makeRenderBuffer(half, 5, 3, cpr::PIXEL_FORMAT_RF16);
    useFrameBuffer({{0, &half}});
    Render::setClearColor(1, 0, 0, 1);
    Render::clear(cpr::CLEAR_COLOR);
    // The rectangle is 3 wide and 2 high, so 6 half-float pixels give 12 bytes. With rows padded
    // to 4 bytes, each row would take 8 and the guard bytes would change.
    const Bytes bytes = readBack({1, 1, 3, 2}, cpr::FRAME_BUFFER_COLOR0, 12);
    for (size_t pixel = 0; pixel < 6; ++pixel) {
        uint16_t value = 0;
        std::memcpy(&value, &bytes[2 * pixel], 2);
        EXPECT_EQ(value, 0x3C00) << pixel; // 1.0 in half precision
    }
}

TEST_F(ReadBackGL, ColourSlotsAreReadThroughTheirAttachmentPoint)
{
    RenderBuffer first, second;
    corvane_test::makeRenderBuffer(first, 4, 4, cpr::PIXEL_FORMAT_RF32);
    corvane_test::makeRenderBuffer(second, 4, 4, cpr::PIXEL_FORMAT_RF32);
    useFrameBuffer({{0, &first}, {1, &second}});
    const float quarter[4] = {0.25f, 0, 0, 1}, threeQuarters[4] = {0.75f, 0, 0, 1};
    // glClearBufferfv clears each draw buffer to its own value, so the value read shows which
    // attachment was read.
    glClearBufferfv(GL_COLOR, 0, quarter);
    glClearBufferfv(GL_COLOR, 1, threeQuarters);
    float value = 0;
    const Strings calls = GLCallRecorder::during(
        [&] { Render::copyFrameBufferToMemory(&value, {3, 3, 1, 1}, cpr::FRAME_BUFFER_COLOR1); });
    EXPECT_EQ(value, 0.75f);
    // The read buffer is switched to the slot's attachment point around the read, then set back to
    // attachment 0 as it was.
    EXPECT_EQ(calls.at(1), GLCallRecorder::format("glReadBuffer", GL_COLOR_ATTACHMENT1));
    EXPECT_EQ(calls.at(3), GLCallRecorder::format("glReadBuffer", GL_COLOR_ATTACHMENT0));
    EXPECT_EQ(integer(GL_READ_BUFFER), GL_COLOR_ATTACHMENT0);
    Render::copyFrameBufferToMemory(&value, {0, 0, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    EXPECT_EQ(value, 0.25f);
}

TEST_F(ReadBackGL, DepthIsReadWithoutTouchingTheReadBuffer)
{
    const struct {
        const char* name;
        bool withColor;
        GLint readBuffer;
    } cases[] = {{"depth only", false, GL_NONE}, {"colour and depth", true, GL_COLOR_ATTACHMENT0}};
    for (const auto& test : cases) {
        RenderBuffer color, depth;
        corvane_test::makeRenderBuffer(color, 8, 4, cpr::PIXEL_FORMAT_BGRA8);
        corvane_test::makeRenderBuffer(depth, 8, 4, cpr::PIXEL_FORMAT_DEPTH24);
        if (test.withColor)
            useFrameBuffer({{0, &color}, {cpr::FRAME_BUFFER_DEPTH, &depth}});
        else
            useFrameBuffer({{cpr::FRAME_BUFFER_DEPTH, &depth}});
        Render::clear(cpr::CLEAR_DEPTH);
        GLCallRecorder recorder;
        // One byte per pixel: 3 bytes, not a padded row of 4.
        EXPECT_EQ(readBack({2, 1, 3, 1}, cpr::FRAME_BUFFER_DEPTH, 3), Bytes(3, 255)) << test.name;
        EXPECT_EQ(recorder.count("glReadBuffer"), 0u) << test.name;
        EXPECT_EQ(integer(GL_READ_BUFFER), test.readBuffer) << test.name;
        // The display is made current and the fixture's frame buffer destroyed before the render
        // buffers it uses leave scope at the end of the case. The next case then creates it anew.
        Render::setFrameBuffer(nullptr);
        mFrameBuffer.destroy();
    }
}

TEST_F(ReadBackGL, AMultisampledFrameBufferIsRefused)
{
    RenderBuffer multisampled;
    corvane_test::makeRenderBuffer(multisampled, 8, 8, cpr::PIXEL_FORMAT_BGRA8, 4);
    // The 4-sample buffer cannot be read directly, so the call only reports and writes nothing.
    useFrameBuffer({{0, &multisampled}});
    ErrorRecorder recorder;
    uint8_t pixel[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    Render::copyFrameBufferToMemory(pixel, {0, 0, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    EXPECT_EQ(recorder.messages(), Strings{"a multisampled frame buffer cannot be read back"});
    EXPECT_EQ(pixel[0], kUntouched);
}
