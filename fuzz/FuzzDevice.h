// The set-up of a fuzz target whose input builds shaders and textures: one
// hidden OpenGL window and render device, the source root (which holds
// "data") as working folder, and a quiet standard output.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "FuzzLimits.h"
#include "cpr/src/Render.h"
#include "toolsupport/OffscreenGLWindow.h"

namespace corvane_fuzz {

// Aborts, naming the target, when there is no data folder, context or device.
inline void openDevice(const char* target)
{
    setFuzzLimits();
    // As in the tests: no screen, and the software rasteriser on the calling
    // thread without a shader cache of its own.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // The readers' messages about broken files would flood the fuzzer's output.
    FILE* quiet = std::freopen("/dev/null", "w", stdout);
    static_cast<void>(quiet);
    // Window and device live until the process exits: tearing the context
    // down makes LeakSanitizer report the driver's own memory.
    static vesk::OffscreenGLWindow* sWindow = new vesk::OffscreenGLWindow();
    cpr::RenderDesc desc{};
    desc.api = cpr::API_OPENGL;
    if (chdir(CORVANE_SOURCE_DIR) != 0 || !sWindow->open(64, 64) || !cpr::Render::create(desc)) {
        std::fprintf(stderr, "%s: no data folder, OpenGL context or render device\n", target);
        std::abort();
    }
}

} // namespace corvane_fuzz
