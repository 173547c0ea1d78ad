// Writes the data textures that material subroutines and the depth of field
// load themselves, the same bytes on every run, into a folder (data/texture
// by default, the aperture shapes in its "aperture" folder), and the
// pictures the material tests draw with into another
// (tests/material/fixtures by default). The files are checked in; a test
// regenerates them and compares.
//
//   matdata [FOLDER [FIXTURE_FOLDER]]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/CommandLine.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/core/FileSizeSignal.h"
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

// What a missing displacement map moves by: nothing.
SmartReference<Image> black()
{
    const uint8_t opaqueBlack[4] = {0, 0, 0, 255};
    return solid(4, opaqueBlack);
}

// The tangent-space normal (0, 0, 1) stored as n / 2 + 1/2, with the height
// 1 in alpha: parallax reading it shifts nothing at the default depth centre.
SmartReference<Image> flatNormal()
{
    const uint8_t up[4] = {255, 128, 128, 255};
    return solid(4, up);
}

// A fixed linear congruential sequence: the same bytes on every run.
struct Sequence
{
    uint32_t state;

    // 0..1, 24 bits.
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
};

// An 8-bit image whose texels make calls with their B, G, R, A bytes.
template <typename Texel>
SmartReference<Image> fill(uint32_t width, uint32_t height, Texel texel)
{
    SmartReference<Image> image = Image::create(ImageDesc(width, height, cpr::PIXEL_FORMAT_BGRA8));
    if (!image)
        return nullptr;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            texel(x, y, image->planes[0].data + (uint64_t(y) * width + x) * 4);
    return image;
}

uint8_t unitByte(double c)
{
    return uint8_t(std::lround(c * 255.0));
}

// Random rotations for kernels that must not repeat from pixel to pixel:
// (cos, sin) of an angle in red and green as c / 2 + 1/2.
SmartReference<Image> rotationNoise()
{
    Sequence sequence{12345u};
    return fill(64, 64, [&](uint32_t, uint32_t, uint8_t* p) {
        const double angle = sequence.next() * 2.0 * vesk::MathUtil::sPiDouble;
        p[0] = 128;
        p[1] = unitByte(std::sin(angle) * 0.5 + 0.5);
        p[2] = unitByte(std::cos(angle) * 0.5 + 0.5);
        p[3] = 255;
    });
}

// Uniform random values in every channel, point-sampled: the jitter of
// glossy screen-space reflections.
SmartReference<Image> phongNoise()
{
    Sequence sequence{777u};
    return fill(64, 64, [&](uint32_t, uint32_t, uint8_t* p) {
        for (int c = 0; c < 4; ++c)
            p[c] = unitByte(sequence.next());
    });
}

// The direction fallback of anisotropic reflection: (0, 0) after scale and
// bias, so only the constant direction counts.
SmartReference<Image> gray()
{
    const uint8_t middle[4] = {128, 128, 128, 255};
    return solid(4, middle);
}

// Thin-film interference colours, sRGB, over the reference thickness of
// 390 nm left to right: a film of index 1.33 reflects each wavelength by
// sin^2 of its phase, 2 pi x 2 n d / lambda (red 650, green 532, blue 450 nm).
SmartReference<Image> interference()
{
    const double wavelengths[3] = {650.0, 532.0, 450.0};
    return fill(256, 4, [&](uint32_t x, uint32_t, uint8_t* p) {
        const double thickness = (x + 0.5) / 256.0 * 390.0;
        for (int c = 0; c < 3; ++c) {
            const double s = std::sin(2.0 * vesk::MathUtil::sPiDouble * 2.0 * 1.33 * thickness / wavelengths[c]);
            const float linear[3] = {float(s * s), 0.0f, 0.0f};
            float encoded[3];
            vesk::ColorSpace::linearTosRGB(encoded, linear);
            p[2 - c] = unitByte(encoded[0]);
        }
        p[3] = 255;
    });
}

// A tangent-space normal map of ridges running along v, twelve across u,
// with their height in alpha: on the test sphere they cross every latitude.
SmartReference<Image> bumps()
{
    constexpr double ridges = 12.0;
    constexpr double steepness = 0.8;
    constexpr uint32_t width = 128;
    return fill(width, 32, [&](uint32_t x, uint32_t, uint8_t* p) {
        const double phase = (x + 0.5) / width * ridges * 2.0 * vesk::MathUtil::sPiDouble;
        const double slope = std::cos(phase) * steepness;
        const double length = std::sqrt(slope * slope + 1.0);
        p[0] = unitByte(0.5 / length + 0.5);
        p[1] = unitByte(0.5);
        p[2] = unitByte(-slope / length * 0.5 + 0.5);
        p[3] = unitByte(std::sin(phase) * 0.5 + 0.5);
    });
}

// Aperture shapes: white where light passes, on black, with an edge a few
// texels soft so that large bokeh sprites do not alias.
constexpr uint32_t sApertureSize = 64;
constexpr float sApertureRadius = 0.45f * sApertureSize;
constexpr float sApertureSoftness = 2.0f;
constexpr float sPi = vesk::MathUtil::sPi;

// Signed distance in texels from the shape's edge (negative inside) of a
// point relative to the centre: a regular polygon of `sides` sides with a
// flat edge at the bottom, or a circle for 0 sides.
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
    SmartReference<Image> image = Image::create(ImageDesc(sApertureSize, sApertureSize, cpr::PIXEL_FORMAT_BGRA8));
    if (!image)
        return nullptr;
    const float centre = 0.5f * sApertureSize;
    uint8_t* texel = image->planes[0].data;
    for (uint32_t row = 0; row < sApertureSize; ++row) {
        for (uint32_t column = 0; column < sApertureSize; ++column, texel += 4) {
            const float d = edgeDistance(sides, column + 0.5f - centre, row + 0.5f - centre);
            const float cover = std::clamp(0.5f - d / sApertureSoftness, 0.0f, 1.0f);
            texel[0] = texel[1] = texel[2] = static_cast<uint8_t>(std::lround(cover * 255.0f));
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

// What a missing Dota mask or detail map adds: nothing, with no coverage.
SmartReference<Image> blackTransparent()
{
    const uint8_t none[4] = {0, 0, 0, 0};
    return solid(4, none);
}

// Dither thresholds for a sub-pixel grid of n samples a side: every value
// (rank + 1/2) / count once, in a fixed random order, on 8n x 8n texels.
SmartReference<Image> alphaNoise(uint32_t n)
{
    const uint32_t size = 8 * n;
    std::vector<uint32_t> ranks(size * size);
    for (uint32_t i = 0; i < ranks.size(); ++i)
        ranks[i] = i;
    Sequence sequence{n * 7919u};
    for (uint32_t i = uint32_t(ranks.size()) - 1; i > 0; --i)
        std::swap(ranks[i], ranks[uint32_t(sequence.next() * (i + 1)) % (i + 1)]);
    return fill(size, size, [&](uint32_t x, uint32_t y, uint8_t* p) {
        const uint8_t threshold = unitByte((ranks[y * size + x] + 0.5) / double(ranks.size()));
        p[0] = p[1] = p[2] = threshold;
        p[3] = 255;
    });
}

template <uint32_t N>
SmartReference<Image> alphaNoiseOf()
{
    return alphaNoise(N);
}

// The colour of a black body, sRGB, over mireds (1e6 / kelvin) from 0 to
// 1000 left to right, as the heat snippet reads it. Colours follow the
// usual fit of the Planckian locus by kelvin / 100.
SmartReference<Image> planckianLocus()
{
    return fill(256, 4, [](uint32_t x, uint32_t, uint8_t* p) {
        const double mireds = (x + 0.5) / 256.0 * 1000.0;
        const double t = std::min(1e6 / mireds, 40000.0) / 100.0;
        const double red = t <= 66.0 ? 255.0 : 329.698727446 * std::pow(t - 60.0, -0.1332047592);
        const double green = t <= 66.0 ? 99.4708025861 * std::log(t) - 161.1195681661
                                       : 288.1221695283 * std::pow(t - 60.0, -0.0755148492);
        const double blue = t >= 66.0 ? 255.0 : t <= 19.0 ? 0.0 : 138.5177312231 * std::log(t - 10.0) - 305.0447927307;
        const double rgb[3] = {red, green, blue};
        for (int c = 0; c < 3; ++c)
            p[2 - c] = uint8_t(std::lround(std::min(std::max(rgb[c], 0.0), 255.0)));
        p[3] = 255;
    });
}

// White with opaque and clear stripes eight texels wide across u: a
// cutout albedo for the pictures.
SmartReference<Image> stripes()
{
    return fill(64, 16, [](uint32_t x, uint32_t, uint8_t* p) {
        p[0] = p[1] = p[2] = 255;
        p[3] = (x / 8) % 2 ? 0 : 255;
    });
}

// The Dota fresnel warp's default: the grazing factor cubed, grey, over
// 1 - n . v left to right.
SmartReference<Image> dotaDefaultFresnel()
{
    return fill(256, 4, [](uint32_t x, uint32_t, uint8_t* p) {
        const double edge = (x + 0.5) / 256.0;
        p[0] = p[1] = p[2] = unitByte(edge * edge * edge);
        p[3] = 255;
    });
}

// The Dota diffuse warp's default, sRGB: the half-Lambert term squared,
// which keeps the shading soft and wraps it past the terminator.
SmartReference<Image> dotaHalfLambert()
{
    return fill(256, 4, [](uint32_t x, uint32_t, uint8_t* p) {
        const double h = (x + 0.5) / 256.0;
        const float linear[3] = {float(h * h), 0.0f, 0.0f};
        float encoded[3];
        vesk::ColorSpace::linearTosRGB(encoded, linear);
        p[0] = p[1] = p[2] = unitByte(encoded[0]);
        p[3] = 255;
    });
}

// The Dota rim's default colour volume: 16^3 texels indexed by the base
// colour (x red, y green, z blue) giving that colour back.
SmartReference<Image> dotaDefaultFresnelEdgeColor()
{
    constexpr uint32_t size = 16;
    SmartReference<Image> image = Image::create(ImageDesc(size, size, cpr::PIXEL_FORMAT_BGRA8, 1, 1, size));
    if (!image)
        return nullptr;
    uint8_t* p = image->planes[0].data;
    for (uint32_t z = 0; z < size; ++z) {
        for (uint32_t y = 0; y < size; ++y) {
            for (uint32_t x = 0; x < size; ++x, p += 4) {
                p[0] = unitByte(z / double(size - 1));
                p[1] = unitByte(y / double(size - 1));
                p[2] = unitByte(x / double(size - 1));
                p[3] = 255;
            }
        }
    }
    return image;
}

enum Folder { FOLDER_DATA, FOLDER_FIXTURES, FOLDER_COUNT };

struct DataTexture
{
    const char* name;
    SmartReference<Image> (*make)();
    Folder folder;
};

const DataTexture sTextures[] = {
    {"white.tga", white, FOLDER_DATA},
    {"black.tga", black, FOLDER_DATA},
    {"flatnormal.tga", flatNormal, FOLDER_DATA},
    {"rotationNoise.tga", rotationNoise, FOLDER_DATA},
    {"gray.tga", gray, FOLDER_DATA},
    {"phongPDFNoise.tga", phongNoise, FOLDER_DATA},
    {"spectruminterference.tga", interference, FOLDER_DATA},
    {"blackTransparent.tga", blackTransparent, FOLDER_DATA},
    {"alphaNoise1.dds", alphaNoiseOf<1>, FOLDER_DATA},
    {"alphaNoise2.dds", alphaNoiseOf<2>, FOLDER_DATA},
    {"alphaNoise3.dds", alphaNoiseOf<3>, FOLDER_DATA},
    {"alphaNoise4.dds", alphaNoiseOf<4>, FOLDER_DATA},
    {"alphaNoise5.dds", alphaNoiseOf<5>, FOLDER_DATA},
    {"planckian_locus_mireds.tga", planckianLocus, FOLDER_DATA},
    {"dotaDefaultFresnel.tga", dotaDefaultFresnel, FOLDER_DATA},
    {"dotaHalfLambert.tga", dotaHalfLambert, FOLDER_DATA},
    {"dotaDefaultFresnelEdgeColor.dds", dotaDefaultFresnelEdgeColor, FOLDER_DATA},
    {"bumps.tga", bumps, FOLDER_FIXTURES},
    {"stripes.tga", stripes, FOLDER_FIXTURES},
    {"aperture/Circle.dds", circle, FOLDER_DATA},
    {"aperture/Pentagon.dds", pentagon, FOLDER_DATA},
    {"aperture/Hexagon.dds", hexagon, FOLDER_DATA},
};

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    const vesk::CommandLine line(argc, argv, {});
    const std::string usage = "usage: matdata [FOLDER [FIXTURE_FOLDER]]";
    if (const int status = line.answer(usage); status != vesk::CommandLine::GO_ON)
        return status;
    const std::vector<std::string>& given = line.getOperands();
    if (given.size() > size_t(FOLDER_COUNT))
        return vesk::CommandLine::refuse(usage);
    const char* const defaults[FOLDER_COUNT] = {"data/texture", "tests/material/fixtures"};
    std::string folders[FOLDER_COUNT];
    for (size_t i = 0; i < size_t(FOLDER_COUNT); ++i)
        folders[i] = i < given.size() ? given[i] : defaults[i];
    int status = 0;
    vesk::FileQuery::createFolder((folders[FOLDER_DATA] + "/aperture").c_str());
    for (const DataTexture& texture : sTextures) {
        const std::string path = folders[texture.folder] + "/" + texture.name;
        if (!vesk::ImageLoader::writeFile(texture.make(), path.c_str())) {
            std::fprintf(stderr, "matdata: cannot write %s\n", path.c_str());
            status = 1;
        }
    }
    return status;
}
