#pragma once

#include <functional>
#include <string>

#include "corvane/platform/image/Image.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "support/GLTest.h"

namespace corvane_test {

// The fixture of the sky tests: a sky builds its backdrop shaders from
// "data" (which every test program's working folder holds), so it needs
// the GL device.
class SkyGLTest : public GLTest
{
};

// RGBA of a texel from its unit direction.
using CubeFunction = std::function<void(const float direction[3], float rgba[4])>;

// A cube of the given format and face size (one level) whose texels hold
// the function of their centre's direction.
vesk::SmartReference<vesk::Image> makeCube(uint32_t size, const CubeFunction& function,
                                           uint8_t format = cpr::PIXEL_FORMAT_RGBAF16);
// A one-face image of one colour.
vesk::SmartReference<vesk::Image> makeFlat(uint32_t width, uint32_t height, uint8_t format, const float rgba[4]);

// 0.5 + 0.5 x the direction: every texel tells where it points.
void directionColor(const float direction[3], float rgba[4]);

// The bytes a sky writes; the write must succeed.
std::string writeSky(const vesk::SkyBoxResource& sky);
// A sky read from exactly these bytes.
vesk::SmartReference<vesk::SkyBoxResource> readSky(const std::string& bytes);

} // namespace corvane_test
