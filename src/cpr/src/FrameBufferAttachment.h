#pragma once

#include <cstdint>

#include "cpr/src/PixelFormat.h"

namespace cpr {

class RenderBuffer;

// One slot of a frame buffer: the image rendered into, or nothing.
struct FrameBufferAttachment
{
    // Neither a texture nor a render buffer.
    bool empty() const { return renderBuffer == nullptr; }
    // An empty slot is valid; reports the first problem when report is on.
    bool valid(bool report) const;
    // The attached image's size; false when the slot is empty.
    bool getDimensions(uint16_t& width, uint16_t& height) const;
    // The attached image's samples (a texture counts 1); the slot is not empty.
    uint16_t getSamples() const;
    PixelFormat getFormat() const;
    bool isSRGB() const;

    const RenderBuffer* renderBuffer = nullptr;
};

} // namespace cpr
