// The offscreen context and render device of a benchmark program.
#pragma once

#include <cstdio>

#include "toolsupport/OffscreenGLWindow.h"
#include "cpr/src/Render.h"

namespace corvane_bench {

// Made once and kept until the process exits; false when there is none.
inline bool haveDevice()
{
    static const bool sReady = [] {
        auto* window = new vesk::OffscreenGLWindow();
        if (!window->open(64, 64)) {
            std::fprintf(stderr, "no GL context: %s\n", window->getError().c_str());
            return false;
        }
        cpr::RenderDesc desc{};
        desc.api = cpr::API_OPENGL;
        return cpr::Render::create(desc);
    }();
    return sReady;
}

} // namespace corvane_bench
