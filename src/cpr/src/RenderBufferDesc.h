#pragma once

#include <cstdint>

#include "cpr/src/PixelFormat.h"

namespace cpr {

// Storage that can only be rendered to, plain or multisampled.
struct RenderBufferDesc
{
    // Checks against the device's capabilities; reports the first problem
    // when report is on.
    bool valid(bool report) const;
    // The bytes of its storage, every sample counted.
    uint64_t bytes() const;

    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t samples = 1;
    uint8_t format = PIXEL_FORMAT_BGRA8;
    // Counts towards the frame buffer's sRGB write switch; the storage itself
    // is never sRGB.
    uint8_t sRGB = false;
};

} // namespace cpr
