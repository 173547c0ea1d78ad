#pragma once

#include <cstdint>

namespace cpr {

enum RenderAPI : uint32_t { API_NOOP, API_OPENGL, API_D3D9, API_D3D11, API_GCM, API_COUNT };

// Display names of the APIs, for the mismatch report.
inline constexpr const char* sAPINames[API_COUNT] = {"NoOp", "OpenGL", "D3D9", "D3D11", "GCM"};

// What the device is created with. It has no constructor: callers
// value-initialise it or call reset and set api.
struct RenderDesc
{
    struct DisplayDesc
    {
        // The display frame buffer is sRGB-encoded. Its size and sample
        // count are read from GL.
        uint8_t sRGB;
    };

    // Zeroes the display description and keeps api.
    void reset() { display = DisplayDesc{}; }
    // Only API_OPENGL is accepted; reports the mismatch when report is on.
    bool valid(bool report) const;

    DisplayDesc display;
    uint32_t api;
};

} // namespace cpr
