#pragma once

#include <string>

#include "cpr/src/Rect.h"

struct SDL_Window;

namespace corvane_test {

// The OpenGL context of a test process and the render device on it. The
// first GL test makes them: a hidden window under SDL's offscreen video
// driver with the program's 3.2 core context, then the device, created and
// resized the way the window shell does it (sRGB display). They are kept
// until the process exits: tearing the context down makes LeakSanitizer
// report the driver's own memory. Test programs whose tests never ask for
// them make no context at all.
class GLTestEnvironment
{
public:
    static constexpr int sWidth = 128;
    static constexpr int sHeight = 96;
    static constexpr cpr::Rect sDisplayRect = {0, 0, sWidth, sHeight};

    // Makes the context and device on the first call; true when they exist.
    static bool acquire();
    // Points the device at the display and its rectangles as created, with
    // no shader, vertex layout or texture bound and the default blend state
    // on top, so a test case draws as it would in a process of its own: the
    // cases of a suite share their process.
    static void startCase();
    // Why acquire failed.
    static const std::string& failure();
    // The hidden window the context belongs to; null before acquire.
    static SDL_Window* window();
    // Whether this process has created the device.
    static bool deviceCreated();
};

} // namespace corvane_test
