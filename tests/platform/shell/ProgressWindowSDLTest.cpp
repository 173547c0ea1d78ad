/*
 * Checks the SDL progress window: its title and fixed size, a bar that fills with a clamped
 * fraction, a Cancel button with a drawn label, and which input events cancel. colourAt reads
 * pixels straight from the window surface, and the tests compare them with colours sampled from
 * the same window rather than with fixed values. The fixture brings up the SDL video subsystem for
 * each test and shuts it down after.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "corvane/platform/shell/ProgressWindowSDL.h"

using vesk::ProgressWindowSDL;

namespace {

// The colour a person sees at a point of the window, as 0xRRGGBB.
uint32_t colourAt(SDL_Window* window, int x, int y)
{
    // With no surface the result is a value that no 0xRRGGBB colour can take, since those fit in
    // 24 bits.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        return 0xFFFFFFFFu;
    // The surface is locked while one pixel of BytesPerPixel bytes is copied out. SDL_GetRGB then
    // splits it into 8-bit channels by the surface's format.
    SDL_LockSurface(surface);
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

class ProgressWindowSDLTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

} // namespace

// The bar is sampled at its vertical middle, a quarter and three quarters of the way across. At
// progress 0.5 the quarter point fills but the three-quarter point stays empty. At 7.0 the fill is
// held to the full bar, so three quarters is filled. At -1.0 it is held to empty.
TEST_F(ProgressWindowSDLTest, TheBarFillsWithTheProgress)
{
    ProgressWindowSDL progress("Saving");
    SDL_Window* window = progress.getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Saving");
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, ProgressWindowSDL::WIDTH);
    EXPECT_EQ(height, ProgressWindowSDL::HEIGHT);

    const int y = ProgressWindowSDL::BAR_Y + ProgressWindowSDL::BAR_HEIGHT / 2;
    const int quarter = ProgressWindowSDL::BAR_X + ProgressWindowSDL::BAR_WIDTH / 4;
    const int threeQuarters = ProgressWindowSDL::BAR_X + ProgressWindowSDL::BAR_WIDTH * 3 / 4;
    // The point (4,4) is taken as background, away from both the bar and the button.
    const uint32_t background = colourAt(window, 4, 4);
    const uint32_t empty = colourAt(window, quarter, y);
    EXPECT_NE(empty, background);
    EXPECT_EQ(colourAt(window, threeQuarters, y), empty);

    progress.setProgress(0.5f);
    const uint32_t filled = colourAt(window, quarter, y);
    EXPECT_NE(filled, empty);
    EXPECT_EQ(colourAt(window, threeQuarters, y), empty);
    EXPECT_EQ(colourAt(window, 4, 4), background);

    // Out-of-range values are held to the bar.
    progress.setProgress(7.0f);
    EXPECT_EQ(colourAt(window, threeQuarters, y), filled);
    progress.setProgress(-1.0f);
    EXPECT_EQ(colourAt(window, quarter, y), empty);
    // No event was queued, so nothing can have cancelled.
    EXPECT_FALSE(progress.wasCancelled()) << "nothing pressed";
}

TEST_F(ProgressWindowSDLTest, TheCancelButtonShowsItsLabel)
{
    ProgressWindowSDL progress("Rendering");
    SDL_Window* window = progress.getWindow();
    ASSERT_NE(window, nullptr);
    const uint32_t background = colourAt(window, 4, 4);
    const int left = ProgressWindowSDL::BUTTON_X;
    const int top = ProgressWindowSDL::BUTTON_Y;
    // The button face is sampled 3 pixels in from its top-left corner, outside the label area.
    const uint32_t face = colourAt(window, left + 3, top + 3);
    EXPECT_NE(face, background);
    // The label: dark points in the button's middle row band, none at its edges.
    int dark = 0;
    // The scan covers the button inset by 4 pixels on each side. More than 60 dark points there
    // means a label was drawn, and the bottom-left point 3 pixels in must still show the plain
    // face.
    for (int y = top + 4; y < top + ProgressWindowSDL::BUTTON_HEIGHT - 4; ++y) {
        for (int x = left + 4; x < left + ProgressWindowSDL::BUTTON_WIDTH - 4; ++x)
            dark += (colourAt(window, x, y) & 0xFF) < 64;
    }
    EXPECT_GT(dark, 60);
    EXPECT_EQ(colourAt(window, left + 3, top + ProgressWindowSDL::BUTTON_HEIGHT - 4), face);
}

// Each row pushes one event for a freshly made window. Only a left press on Cancel, Escape, or a
// close event addressed to this window cancels.
TEST_F(ProgressWindowSDLTest, APressOnCancelEscapeOrClosingCancelsAtTheNextProgress)
{
    struct Row {
        const char* how;
        Uint32 type;
        bool otherWindow;
        int x;
        int y;
        uint8_t button;
        SDL_Keycode key;
        bool cancels;
    };
    const int buttonX = ProgressWindowSDL::BUTTON_X + ProgressWindowSDL::BUTTON_WIDTH / 2;
    const int buttonY = ProgressWindowSDL::BUTTON_Y + ProgressWindowSDL::BUTTON_HEIGHT / 2;
    const int barY = ProgressWindowSDL::BAR_Y + 4;
    const Row rows[] = {
        {"a left press on Cancel", SDL_MOUSEBUTTONDOWN, false, buttonX, buttonY, SDL_BUTTON_LEFT, 0, true},
        {"a right press on Cancel", SDL_MOUSEBUTTONDOWN, false, buttonX, buttonY, SDL_BUTTON_RIGHT, 0, false},
        {"a press on the bar", SDL_MOUSEBUTTONDOWN, false, buttonX, barY, SDL_BUTTON_LEFT, 0, false},
        {"a press on another window", SDL_MOUSEBUTTONDOWN, true, buttonX, buttonY, SDL_BUTTON_LEFT, 0, false},
        {"Escape", SDL_KEYDOWN, false, 0, 0, 0, SDLK_ESCAPE, true},
        {"Space", SDL_KEYDOWN, false, 0, 0, 0, SDLK_SPACE, false},
        {"Escape in another window", SDL_KEYDOWN, true, 0, 0, 0, SDLK_ESCAPE, false},
        {"closing the window", SDL_WINDOWEVENT, false, 0, 0, 0, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        // Flushing first keeps a row's leftover event, such as one meant for another window, from
        // reaching the next row.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ProgressWindowSDL progress("Rendering");
        ASSERT_NE(progress.getWindow(), nullptr);
        // Adding 100 gives an id other than this window's, standing for another window.
        const Uint32 id = SDL_GetWindowID(progress.getWindow()) + (row.otherWindow ? 100 : 0);
        SDL_Event event = {};
        event.type = row.type;
        if (row.type == SDL_MOUSEBUTTONDOWN) {
            // Fields in SDL_MouseButtonEvent order: type, timestamp, window id, mouse id, button,
            // state, clicks, padding, x, y.
            event.button = {SDL_MOUSEBUTTONDOWN, 0, id, 0, row.button, SDL_PRESSED, 1, 0, row.x, row.y};
        } else if (row.type == SDL_KEYDOWN) {
            event.key.windowID = id;
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = row.key;
            event.key.keysym.scancode = SDL_GetScancodeFromKey(row.key);
        } else {
            event.window.windowID = id;
            event.window.event = SDL_WINDOWEVENT_CLOSE;
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        // The queue is read only when progress is set, so a pushed event cannot cancel before
        // then.
        EXPECT_FALSE(progress.wasCancelled()) << "read when the progress is shown";
        progress.setProgress(0.5f);
        EXPECT_EQ(progress.wasCancelled(), row.cancels);
        SDL_Event left = {};
        // Peeking counts what is still queued: an event for another window is left in place, while
        // one for this window is taken.
        EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, row.type, row.type), row.otherWindow ? 1 : 0)
            << "another window's input stays queued; this window's is taken";
        progress.setProgress(0.75f);
        // Once cancelled, the window stays cancelled through later progress updates.
        EXPECT_EQ(progress.wasCancelled(), row.cancels) << "a cancel stays";
    }
    // Nothing left from the rows reaches later tests.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
