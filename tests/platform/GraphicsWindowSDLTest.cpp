#include <gtest/gtest.h>

#include <SDL.h>

#include "corvane/platform/GraphicsWindowSDL.h"

using vesk::GraphicsWindowSDL;

// Tests GraphicsWindowSDL::countsAsKey over window flags, drawable size and the alwaysKey setting.
// The table shows a window counts only when it is not minimized and has both sides nonzero. It
// also needs input focus or alwaysKey. Mouse focus alone is not enough.
TEST(GraphicsWindowSDL, KeyWindowNeedsFocusAVisibleWindowAndADrawable)
{
    struct KeyCase {
        uint32_t flags;
        int width, height;
        bool alwaysKey;
        bool key;
    };
    const uint32_t shown = SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL;
    // The last row shows that alwaysKey does not make up for a zero width.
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
        EXPECT_EQ(GraphicsWindowSDL::countsAsKey(entry.flags, entry.width, entry.height, entry.alwaysKey), entry.key)
            << entry.flags << " " << entry.width << "x" << entry.height << " " << entry.alwaysKey;
    }
}
