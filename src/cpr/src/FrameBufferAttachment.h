#pragma once

#include <cstdint>

#include "cpr/src/PixelFormat.h"

namespace cpr {

class RenderBuffer;
class Texture;

// One slot of a frame buffer: the image rendered into, or nothing. A texture
// is used when set, else the render buffer.
struct FrameBufferAttachment
{
    // Neither a texture nor a render buffer.
    bool empty() const { return texture == nullptr && renderBuffer == nullptr; }
    // An empty slot is valid; reports the first problem when report is on.
    bool valid(bool report) const;
    // The attached image's size (level 0 of a texture, whatever the mip
    // level); false when the slot is empty.
    bool getDimensions(uint16_t& width, uint16_t& height) const;
    // The attached image's samples (a texture counts 1); the slot is not empty.
    uint16_t getSamples() const;
    PixelFormat getFormat() const;
    bool isSRGB() const;

    const Texture* texture = nullptr;
    const RenderBuffer* renderBuffer = nullptr;
    uint16_t slice = 0;   // of a 3D texture
    uint8_t mipLevel = 0;
    uint8_t cubeFace = 0; // of a cube texture, 0-5 as the faces are ordered
};

} // namespace cpr
