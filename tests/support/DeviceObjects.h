#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

#include "cpr/src/FrameBufferDesc.h"
#include "cpr/src/PixelFormat.h"
#include "cpr/src/RenderBufferDesc.h"

#include "cpr/src/TextureDesc.h"

namespace cpr {
class RenderBuffer;
class Texture;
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

// A 2D texture description with the sampler's defaults.
cpr::TextureDesc textureDesc(uint16_t width, uint16_t height, uint8_t format = cpr::PIXEL_FORMAT_BGRA8,
                             uint8_t mipLevels = 1);

// The same, as a render target.
cpr::TextureDesc renderTargetDesc(uint16_t width, uint16_t height, uint8_t format = cpr::PIXEL_FORMAT_BGRA8,
                                  uint8_t mipLevels = 1);

// Creates the texture without data, failing the test when it cannot.
void makeTexture(cpr::Texture& texture, const cpr::TextureDesc& desc);

// A frame-buffer description with the given textures (level 0) in the given slots.
cpr::FrameBufferDesc textureFrameBufferDesc(std::initializer_list<std::pair<uint32_t, const cpr::Texture*>> slots);

// Runs the query with the texture bound to its target on the active unit
// through GL itself, then binds again what was bound there, so that the
// device's record of what each unit holds stays true.
void withTextureBound(const cpr::Texture& texture, const std::function<void()>& query);

} // namespace corvane_test
