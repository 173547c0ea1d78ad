// Writes the data textures that material subroutines and the depth of field
// load themselves, the same bytes on every run, into a folder (data/texture
// by default). The files are checked in; a test regenerates them and
// compares.
//
//   matdata [FOLDER]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"

namespace {

using vesk::Image;
using vesk::ImageDesc;
using vesk::SmartReference;

// An 8-bit image of one colour (B, G, R, A).
SmartReference<Image> solid(uint32_t size, const uint8_t bgra[4])
{
    SmartReference<Image> image = Image::create(ImageDesc(size, size, cpr::PIXEL_FORMAT_BGRA8));
    if (!image)
        return nullptr;
    for (uint64_t byte = 0; byte < image->planes[0].size; ++byte)
        image->planes[0].data[byte] = bgra[byte % 4];
    return image;
}

// The albedo fallback: what a missing map multiplies by.
SmartReference<Image> white()
{
    const uint8_t opaqueWhite[4] = {255, 255, 255, 255};
    return solid(4, opaqueWhite);
}

// Aperture shapes: white where light passes, on black, with an edge a few
// texels soft so that large bokeh sprites do not alias.
constexpr uint32_t sApertureSize = 64;
constexpr float sApertureRadius = 0.45f * sApertureSize;
constexpr float sApertureSoftness = 2.0f;
constexpr float sPi = 3.14159265f;

// Signed distance in texels from the shape's edge (negative inside) of a
// point relative to the centre: a regular polygon of `sides` sides with a
// flat bottom edge, or a circle for 0 sides.
float edgeDistance(unsigned sides, float x, float y)
{
    if (sides == 0)
        return std::sqrt(x * x + y * y) - sApertureRadius;
    // The polygon's apothem, so that its corners touch the circle's radius.
    const float apothem = sApertureRadius * std::cos(sPi / float(sides));
    float distance = -apothem;
    for (unsigned k = 0; k < sides; ++k) {
        const float angle = -0.5f * sPi + 2.0f * sPi * float(k) / float(sides);
        distance = std::max(distance, x * std::cos(angle) + y * std::sin(angle) - apothem);
    }
    return distance;
}

SmartReference<Image> aperture(unsigned sides)
{
    SmartReference<Image> image =
        Image::create(ImageDesc(sApertureSize, sApertureSize, cpr::PIXEL_FORMAT_BGRA8));
    if (!image)
        return nullptr;
    const float centre = 0.5f * sApertureSize;
    uint8_t* texel = image->planes[0].data;
    for (uint32_t row = 0; row < sApertureSize; ++row) {
        for (uint32_t column = 0; column < sApertureSize; ++column, texel += 4) {
            const float d = edgeDistance(sides, column + 0.5f - centre, row + 0.5f - centre);
            const float cover = std::clamp(0.5f - d / sApertureSoftness, 0.0f, 1.0f);
            const uint8_t value = static_cast<uint8_t>(std::lround(cover * 255.0f));
            texel[0] = texel[1] = texel[2] = value;
            texel[3] = 255;
        }
    }
    return image;
}

SmartReference<Image> circle()
{
    return aperture(0);
}

SmartReference<Image> pentagon()
{
    return aperture(5);
}

SmartReference<Image> hexagon()
{
    return aperture(6);
}

struct DataTexture
{
    const char* name;
    SmartReference<Image> (*make)();
};

const DataTexture sTextures[] = {
    {"white.tga", white},
    {"aperture/Circle.dds", circle},
    {"aperture/Pentagon.dds", pentagon},
    {"aperture/Hexagon.dds", hexagon},
};

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "data/texture";
    int status = 0;
    vesk::FileQuery::createFolder((folder + "/aperture").c_str());
    for (const DataTexture& texture : sTextures) {
        const std::string path = folder + "/" + texture.name;
        if (!vesk::ImageLoader::writeFile(texture.make(), path.c_str())) {
            std::fprintf(stderr, "matdata: cannot write %s\n", path.c_str());
            status = 1;
        }
    }
    return status;
}
