/*
 * Checks the shell's SDL-backed graphics window in two ways. First it tests a pure rule for when a
 * window counts as key, from its SDL flags, size and an always-key switch. Then it uses the test
 * process's own GL window to check vsync, the saved frame that restore goes back to, fixed
 * identity values and focus tracking. The GL fixture records the window's position and size on
 * set-up and writes them back on tear-down, with the swap interval set to 0, so each test can move
 * and resize the window freely.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "corvane/platform/shell/GraphicsWindowSDL.h"
#include "support/GLTest.h"

using vesk::GraphicsWindowSDL;

// The cases pin the rule. Key needs input focus or the always-key switch; mouse focus alone is not
// enough. Minimising, or a zero width or height, refuses key even with always-key set, so {shown |
// MINIMIZED, 640x480, always} is not key while {shown, 640x480, always} is.
TEST(GraphicsWindowSDL, KeyWindowNeedsFocusAVisibleWindowAndADrawable)
{
    struct KeyCase {
        uint32_t flags;
        int width, height;
        bool alwaysKey;
        bool key;
    };
    const uint32_t shown = SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL;
    const KeyCase cases[] = {
        {shown | SDL_WINDOW_INPUT_FOCUS, 640, 480, false, true},
        {shown | SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_MOUSE_FOCUS, 1, 1, false, true},
        {shown | SDL_WINDOW_MOUSE_FOCUS, 640, 480, false, false},
        {shown, 640, 480, false, false},
        {shown, 640, 480, true, true},
        {shown | SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_MINIMIZED, 640, 480, false, false},
        {shown | SDL_WINDOW_MINIMIZED, 640, 480, true, false},
        {shown | SDL_WINDOW_INPUT_FOCUS, 0, 0, false, false},
        {shown | SDL_WINDOW_INPUT_FOCUS, 640, 0, false, false},
        {shown, 0, 480, true, false},
    };
    for (const KeyCase& entry : cases) {
        // On failure the flags print as a plain integer, followed by the size and the switch.
        EXPECT_EQ(GraphicsWindowSDL::countsAsKey(entry.flags, entry.width, entry.height, entry.alwaysKey), entry.key)
            << entry.flags << " " << entry.width << "x" << entry.height << " " << entry.alwaysKey;
    }
}

namespace {

// The window of the test process's GL context, as the shell would see it.
class GraphicsWindowSDLGL : public corvane_test::GLTest
{
protected:
    // The base set-up runs first so that a current GL window exists to be fetched; the frame read
    // here is what tear-down puts back.
    void SetUp() override
    {
        corvane_test::GLTest::SetUp();
        mWindow = SDL_GL_GetCurrentWindow();
        ASSERT_NE(mWindow, nullptr);
        SDL_GetWindowPosition(mWindow, &mX, &mY);
        SDL_GetWindowSize(mWindow, &mWidth, &mHeight);
    }
    void TearDown() override
    {
        // The frame goes back, and vsync is switched off, before the base tear-down runs.
        SDL_SetWindowPosition(mWindow, mX, mY);
        SDL_SetWindowSize(mWindow, mWidth, mHeight);
        SDL_GL_SetSwapInterval(0);
        corvane_test::GLTest::TearDown();
    }

    SDL_Window* mWindow = nullptr;
    int mX = 0, mY = 0, mWidth = 0, mHeight = 0;
};

} // namespace

// The constructor switches vsync on (interval 1). The test then sets interval 0 behind the
// window's back, and setVsync(true) still leaves it at 0. This shows the window compares against
// the value it last set itself, not the driver's, and only a real change (false, then true)
// reaches the driver.
TEST_F(GraphicsWindowSDLGL, StartsWithVsyncAndChangesItOnlyOnADifferentValue)
{
    GraphicsWindowSDL window(mWindow);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 1);
    // Already on: nothing is asked of the driver.
    SDL_GL_SetSwapInterval(0);
    window.setVsync(true);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
    window.setVsync(false);
    window.setVsync(true);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 1);
    window.setVsync(false);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
}

// restore returns to the frame held before the latest setDimensions: after (30,40,200,100) and
// then (50,60,300,150), restore gives back the first frame. The point multiplier of 1 and the
// device identifier "OpenGL" are fixed for this window.
TEST_F(GraphicsWindowSDLGL, RestoreGoesBackToTheFrameBeforeSetDimensions)
{
    GraphicsWindowSDL window(mWindow);
    window.setDimensions(30, 40, 200, 100, false);
    EXPECT_EQ(window.getPositionX(), 30);
    EXPECT_EQ(window.getPositionY(), 40);
    EXPECT_EQ(window.getWidth(), 200);
    EXPECT_EQ(window.getHeight(), 100);
    window.setDimensions(50, 60, 300, 150, false);
    window.restore(false);
    EXPECT_EQ(window.getPositionX(), 30);
    EXPECT_EQ(window.getPositionY(), 40);
    EXPECT_EQ(window.getWidth(), 200);
    EXPECT_EQ(window.getHeight(), 100);
    EXPECT_EQ(window.getPointToPixelMultiplier(), 1);
    EXPECT_STREQ(window.getDeviceIdentifier(), "OpenGL");
    window.setTitle("Desk lamp");
    EXPECT_STREQ(SDL_GetWindowTitle(mWindow), "Desk lamp");
}

// The window is key from construction, so the first updateKey reports key without counting it as
// newly focused.
TEST_F(GraphicsWindowSDLGL, AKeyWindowIsNotNewlyFocusedInItsFirstFrame)
{
    // The test environment counts every window as focused.
    GraphicsWindowSDL window(mWindow);
    EXPECT_TRUE(window.isKey());
    EXPECT_TRUE(window.updateKey());
    EXPECT_FALSE(window.newlyFocused());
}
