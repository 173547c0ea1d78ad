#include "toolsupport/ToolDevice.h"

#include <cstdio>

#include "cpr/src/Render.h"
#include "toolsupport/OffscreenGLWindow.h"

namespace vesk {

bool openToolDevice(const char* tool)
{
    static OffscreenGLWindow& window = *new OffscreenGLWindow();
    if (!window.open(64, 64)) {
        std::fprintf(stderr, "%s: %s\n", tool, window.getError().c_str());
        return false;
    }
    cpr::RenderDesc desc{};
    desc.api = cpr::API_OPENGL;
    if (!cpr::Render::create(desc)) {
        std::fprintf(stderr, "%s: the render device was not created\n", tool);
        return false;
    }
    return true;
}

} // namespace vesk
