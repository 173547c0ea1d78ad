#include "toolsupport/ToolDevice.h"

#include <cstdio>

#include "corvane/platform/shell/ShellDevice.h"
#include "toolsupport/OffscreenGLWindow.h"

namespace vesk {

SDL_Window* openToolDevice(const char* tool, int width, int height)
{
    static OffscreenGLWindow& window = *new OffscreenGLWindow();
    if (!window.open(width, height)) {
        std::fprintf(stderr, "%s: %s\n", tool, window.getError().c_str());
        return nullptr;
    }
    if (!ShellDevice::create()) {
        std::fprintf(stderr, "%s: the render device was not created\n", tool);
        return nullptr;
    }
    return window.getWindow();
}

} // namespace vesk
