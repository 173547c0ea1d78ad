#pragma once

namespace vesk {

// The OpenGL context every window of the program asks SDL for: 3.2 core,
// double-buffered, RGBA 8 with no depth or stencil buffer, sRGB-capable.
class GLContextAttributes
{
public:
    // Sets SDL's attributes for the next window and context it creates.
    static void request();
};

} // namespace vesk
