#pragma once

#include "cpr/src/RenderDesc.h"

namespace vesk {

// The render device as the window shell makes it, for the shell and for
// every program that stands in for it (tools, benchmarks, tests), so what
// they draw is what the application's window shows.
class ShellDevice
{
public:
    // The display: an sRGB-encoded frame buffer at the GL viewport's size.
    static cpr::RenderDesc::DisplayDesc display();
    // Creates the OpenGL device on the current context; false when the
    // device refused (it reports through its error callback).
    static bool create();
};

} // namespace vesk
