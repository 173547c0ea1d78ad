#include "toolsupport/ToolDevice.h"

#include <cstdio>

#include "corvane/platform/shell/ErrorCatcher.h"
#include "corvane/platform/shell/ShellDevice.h"
#include "cpr/src/DefaultErrorCallback.h"
#include "toolsupport/OffscreenGLWindow.h"

namespace vesk {

SDL_Window* openToolDevice(const char* tool, int width, int height)
{
    // Before anything of the device runs, as the application's shell: the
    // log then names what the device refused and why.
    if (cpr::ErrorCallback::getInstance() == &cpr::sDefaultErrorCallback)
        cpr::ErrorCallback::setInstance(&sErrorCallback);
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
