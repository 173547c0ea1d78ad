#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "cpr/src/FrameBufferDesc.h"
#include "cpr/src/PixelFormat.h"
#include "cpr/src/RenderBufferDesc.h"

namespace cpr {
class RenderBuffer;
}

namespace corvane_test {

// Render-device objects that tests make again and again.

cpr::RenderBufferDesc renderBufferDesc(uint16_t width, uint16_t height, uint8_t format = cpr::PIXEL_FORMAT_BGRA8,
                                       uint16_t samples = 1, bool sRGB = false);

// Creates the render buffer, failing the test when it cannot.
void makeRenderBuffer(cpr::RenderBuffer& buffer, uint16_t width, uint16_t height,
                      uint8_t format = cpr::PIXEL_FORMAT_BGRA8, uint16_t samples = 1, bool sRGB = false);

// A frame-buffer description with the given render buffers in the given slots.
cpr::FrameBufferDesc frameBufferDesc(std::initializer_list<std::pair<uint32_t, const cpr::RenderBuffer*>> slots);

} // namespace corvane_test
