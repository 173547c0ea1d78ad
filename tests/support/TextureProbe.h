#pragma once

#include <array>
#include <cstdint>

namespace cpr {
class Texture;
}

namespace corvane_test {

// What a 2D texture shows when drawn: a small program of the probe's own
// samples the texture at a point (texture coordinates, the centre unless
// given) and a level of detail into a 1 x 1 frame buffer. The texture is bound through the device on unit sProbeUnit, not
// GL's default unit 0, so it is seen only when the sampler was pointed at
// it. The colour comes back as B, G, R, A bytes. The display frame buffer is
// current afterwards and no program or vertex layout is bound.
constexpr uint32_t sProbeUnit = 5;

std::array<uint8_t, 4> sampleTexture(const cpr::Texture& texture, float lod,
                                     std::array<float, 2> point = {0.5f, 0.5f});

} // namespace corvane_test
