#pragma once

#include <cstdint>

struct SDL_Window;

namespace vesk {

// The window system's own name for one of our windows: the shell matches
// the window system's event reports by it, and a helper program given it
// puts its window over ours.
class SystemWindow
{
public:
    // The window's X window; 0 for none and under another window system.
    static uint64_t x11Window(SDL_Window* window);
};

} // namespace vesk
