/*
 * Creates the OpenGL render device with an sRGB display, using the same description that resizing
 * passes.
 */
#include "corvane/platform/shell/ShellDevice.h"

#include "cpr/src/Render.h"

namespace vesk {

cpr::RenderDesc::DisplayDesc ShellDevice::display()
{
    cpr::RenderDesc::DisplayDesc display = {};
    display.sRGB = 1;
    return display;
}

bool ShellDevice::create()
{
    cpr::RenderDesc desc{};
    desc.display = display();
    desc.api = cpr::API_OPENGL;
    return cpr::Render::create(desc);
}

} // namespace vesk
