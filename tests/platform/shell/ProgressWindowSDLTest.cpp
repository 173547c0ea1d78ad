#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "corvane/platform/shell/ProgressWindowSDL.h"

using vesk::ProgressWindowSDL;

namespace {

// The colour a person sees at a point of the window, as 0xRRGGBB.
uint32_t colourAt(SDL_Window* window, int x, int y)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        return 0xFFFFFFFFu;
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
    EXPECT_FALSE(progress.wasCancelled());
}
