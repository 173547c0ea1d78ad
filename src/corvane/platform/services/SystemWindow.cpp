#include "corvane/platform/services/SystemWindow.h"

#include <SDL_video.h>

// Last: the X11 headers it brings define plain names as macros.
#include <SDL_syswm.h>

namespace vesk {

uint64_t SystemWindow::x11Window(SDL_Window* window)
{
    if (!window)
        return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

} // namespace vesk
