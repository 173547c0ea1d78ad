// skymake: makes a sky file. `skymake IN OUT.cvsky` builds the sky from an
// image (a cross or a panorama, a six-face DDS); `skymake --procedural
// garage|preview|blank|studio|overcast|sunset OUT.cvsky` makes the data
// skies through the same steps, the same bytes on every run: the pictures
// are pure functions of the direction, with an integer hash for grain.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "corvane/platform/core/CommandLine.h"
#include "corvane/platform/core/FileSizeSignal.h"
#include "toolsupport/DataFolder.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/image/CubeSampler.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageSampler.h"
#include "toolsupport/ToolDevice.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "cpr/src/Render.h"

namespace {

using vesk::SmartReference;

struct Color
{
    float r, g, b;
};

Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s}; }
Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float smoothStep(float edge0, float edge1, float x)
{
    const float t = std::fmin(std::fmax((x - edge0) / (edge1 - edge0), 0.0f), 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A repeatable value from 0 to 1 per lattice point.
float hash(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth value noise over the plane, a few octaves: the mottling of cast
// concrete.
float grain(float u, float v, int seed)
{
    float sum = 0.0f, amplitude = 0.5f, frequency = 1.0f;
    for (int octave = 0; octave < 4; ++octave) {
        const float x = u * frequency, y = v * frequency;
        const int ix = int(std::floor(x)), iy = int(std::floor(y));
        const float fx = smoothStep(0.0f, 1.0f, x - float(ix)), fy = smoothStep(0.0f, 1.0f, y - float(iy));
        const float top = hash(ix, iy, seed) * (1 - fx) + hash(ix + 1, iy, seed) * fx;
        const float bottom = hash(ix, iy + 1, seed) * (1 - fx) + hash(ix + 1, iy + 1, seed) * fx;
        sum += amplitude * (top * (1 - fy) + bottom * fy);
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    return sum;
}

// The garage: a concrete box 10 m wide and 12 m deep, the eye 1.5 m over
// the floor and 1.7 m under the ceiling. A strip light runs along the
// ceiling (z), and a door opening in the -X wall lets daylight in.
constexpr float sHalfWidth = 5.0f, sHalfDepth = 6.0f, sFloor = -1.5f, sCeiling = 1.7f;
constexpr float sStripHalfWidth = 0.12f, sStripHalfLength = 3.5f;
constexpr float sDoorHalfWidth = 2.2f, sDoorTop = 1.0f;
const Color sStripLight = {28.0f, 27.0f, 25.0f};

// The daylight seen through the opening: a bright overcast sky over a
// paler forecourt.
Color daylight(const float* d)
{
    if (d[1] < -0.02f)
        return Color{0.9f, 0.85f, 0.8f} * (1.2f + 0.6f * grain(d[2] * 6.0f, d[1] * 6.0f, 7));
    const float height = std::fmin(d[1] * 2.0f, 1.0f);
    return Color{9.0f, 9.5f, 10.0f} * (1.0f - height) + Color{4.0f, 5.5f, 8.0f} * height;
}

// Light that reaches a surface point with the given normal from a
// rectangle of light, summed over a grid of samples on it.
Color areaLight(const float* point, const float* normal, const float* corner, const float* edgeA, const float* edgeB,
                const float* lightNormal, Color radiance, int samples)
{
    const float area = std::sqrt(dot3(edgeA, edgeA) * dot3(edgeB, edgeB)) / float(samples * samples);
    float sum = 0.0f;
    for (int a = 0; a < samples; ++a) {
        for (int b = 0; b < samples; ++b) {
            const float sa = (float(a) + 0.5f) / float(samples), sb = (float(b) + 0.5f) / float(samples);
            float toLight[3];
            for (int i = 0; i < 3; ++i)
                toLight[i] = corner[i] + edgeA[i] * sa + edgeB[i] * sb - point[i];
            const float distanceSquared = dot3(toLight, toLight);
            const float distance = std::sqrt(distanceSquared);
            const float cosSurface = dot3(normal, toLight) / distance;
            const float cosLight = -dot3(lightNormal, toLight) / distance;
            if (cosSurface > 0.0f && cosLight > 0.0f)
                sum += cosSurface * cosLight / distanceSquared;
        }
    }
    return radiance * (sum * area / vesk::MathUtil::sPi);
}

Color garageLighting(const float* point, const float* normal)
{
    const float stripCorner[3] = {-sStripHalfWidth, sCeiling, -sStripHalfLength};
    const float stripA[3] = {2.0f * sStripHalfWidth, 0, 0}, stripB[3] = {0, 0, 2.0f * sStripHalfLength};
    const float stripNormal[3] = {0, -1, 0};
    const float doorCorner[3] = {-sHalfWidth, sFloor, -sDoorHalfWidth};
    const float doorA[3] = {0, sDoorTop - sFloor, 0}, doorB[3] = {0, 0, 2.0f * sDoorHalfWidth};
    const float doorNormal[3] = {1, 0, 0};
    const Color ambient = {0.05f, 0.05f, 0.055f};
    return ambient + areaLight(point, normal, stripCorner, stripA, stripB, stripNormal, sStripLight, 6) +
           areaLight(point, normal, doorCorner, doorA, doorB, doorNormal, Color{7.0f, 7.6f, 8.5f}, 5);
}

// What a surface point of the garage looks like: its albedo, with the
// painted floor markings and the wall's expansion joints.
Color garageAlbedo(const float* p, int axis)
{
    if (axis == 1 && p[1] < 0.0f) {
        const float concrete = 0.3f + 0.12f * grain(p[0] * 1.5f, p[2] * 1.5f, 1);
        // Parking bays: yellow lines across the floor.
        const float bay = std::fabs(std::fmod(std::fabs(p[2]) + 1.25f, 2.5f) - 1.25f);
        if (std::fabs(p[0]) > 1.8f && bay < 0.06f)
            return Color{0.7f, 0.55f, 0.1f};
        return Color{1.0f, 0.97f, 0.92f} * concrete;
    }
    if (axis == 1)
        return Color{0.25f, 0.25f, 0.26f} * (0.8f + 0.4f * grain(p[0], p[2], 2));
    const float along = axis == 0 ? p[2] : p[0];
    const float concrete = 0.45f + 0.12f * grain(along * 1.2f, p[1] * 1.2f, 3);
    // A darker dado band along the foot of the walls, and joints every 2.5 m.
    const float joint = std::fabs(std::fmod(std::fabs(along), 2.5f) - 1.25f) > 1.22f ? 0.6f : 1.0f;
    const float dado = p[1] < sFloor + 1.0f ? 0.55f : 1.0f;
    return Color{0.95f, 0.95f, 0.9f} * (concrete * joint * dado);
}

Color garage(const float* d)
{
    // Where the ray leaves the box, and across which wall.
    const float bounds[3][2] = {{-sHalfWidth, sHalfWidth}, {sFloor, sCeiling}, {-sHalfDepth, sHalfDepth}};
    float distance = 1e30f;
    int axis = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f)
            continue;
        const float t = (d[i] > 0.0f ? bounds[i][1] : bounds[i][0]) / d[i];
        if (t < distance) {
            distance = t;
            axis = i;
        }
    }
    const float p[3] = {d[0] * distance, d[1] * distance, d[2] * distance};
    if (axis == 1 && d[1] > 0.0f && std::fabs(p[0]) < sStripHalfWidth && std::fabs(p[2]) < sStripHalfLength)
        return sStripLight;
    if (axis == 0 && d[0] < 0.0f && std::fabs(p[2]) < sDoorHalfWidth && p[1] < sDoorTop)
        return daylight(d);
    float normal[3] = {0, 0, 0};
    normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return garageAlbedo(p, axis) * garageLighting(p, normal);
}

// The swatch sky: a soft studio sweep from a dark floor to a pale top, a
// large warm key light above left and a cooler fill light to the right.
Color softLight(const float* d, const float* centre, float radius, Color radiance)
{
    const float angle = std::acos(std::fmin(std::fmax(dot3(d, centre), -1.0f), 1.0f));
    return radiance * (1.0f - smoothStep(radius * 0.6f, radius, angle));
}

Color preview(const float* d)
{
    const float height = smoothStep(-0.3f, 0.8f, d[1]);
    const Color sweep = Color{0.06f, 0.06f, 0.065f} * (1.0f - height) + Color{0.45f, 0.46f, 0.5f} * height;
    const float keyCentre[3] = {-0.48f, 0.64f, 0.6f}, fillCentre[3] = {0.8f, 0.28f, 0.53f};
    return sweep + softLight(d, keyCentre, 0.45f, Color{6.0f, 5.6f, 5.0f}) +
           softLight(d, fillCentre, 0.5f, Color{2.0f, 2.3f, 2.6f});
}

// A tall strip light seen from the centre: a vertical band around the
// horizontal direction (x, z), fading out above and below.
Color stripLight(const float* d, float x, float z, Color radiance)
{
    const float horizontal = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    if (horizontal <= 0.0f)
        return {0, 0, 0};
    const float across = std::acos(std::fmin(std::fmax((d[0] * x + d[2] * z) / horizontal, -1.0f), 1.0f));
    const float along = 1.0f - smoothStep(0.45f, 0.6f, std::fabs(d[1]));
    return radiance * ((1.0f - smoothStep(0.06f, 0.1f, across)) * along);
}

// The studio: a seamless grey sweep under a large overhead softbox, with a
// tall strip light at each side, a little in front.
Color studio(const float* d)
{
    const float height = smoothStep(-0.2f, 0.6f, d[1]);
    const Color sweep = Color{0.12f, 0.12f, 0.125f} * (1.0f - height) + Color{0.3f, 0.3f, 0.31f} * height;
    const float softbox[3] = {0.0f, 0.97f, 0.243f};
    const Color strip = {5.0f, 5.0f, 5.2f};
    return sweep + softLight(d, softbox, 0.5f, Color{8.0f, 8.0f, 8.0f}) + stripLight(d, -0.94f, 0.34f, strip) +
           stripLight(d, 0.94f, 0.34f, strip);
}

// The overcast sky: a bright, even cloud layer, brighter towards the
// zenith, over a grey-green field.
Color overcast(const float* d)
{
    if (d[1] < 0.0f) {
        const float field = 0.22f + 0.05f * grain(d[0] * 8.0f / (0.05f - d[1]), d[2] * 8.0f / (0.05f - d[1]), 11);
        return Color{0.85f, 0.95f, 0.8f} * field * (1.0f + d[1] * 0.4f);
    }
    const float cloud = 0.9f + 0.2f * grain(d[0] * 3.0f / (d[1] + 0.2f), d[2] * 3.0f / (d[1] + 0.2f), 12);
    const float sky = 1.4f * (1.0f + 2.0f * d[1]) / 3.0f;
    return Color{0.95f, 0.97f, 1.0f} * (sky * cloud);
}

// The sunset: a low sun over the horizon, warm near it and deep blue
// overhead, over dark land.
Color sunset(const float* d)
{
    const float sun[3] = {0.0f, 0.0523f, -0.9986f};
    const float towardsSun = dot3(d, sun);
    if (d[1] < 0.0f) {
        const float land = 0.04f + 0.02f * grain(d[0] * 10.0f / (0.05f - d[1]), d[2] * 10.0f / (0.05f - d[1]), 21);
        return Color{0.9f, 0.7f, 0.55f} * land * (1.0f + 0.5f * std::fmax(towardsSun, 0.0f));
    }
    const float height = std::pow(std::fmin(d[1], 1.0f), 0.45f);
    const Color horizon = Color{2.6f, 1.1f, 0.35f} * (0.5f + 0.5f * std::fmax(towardsSun, 0.0f));
    const Color zenith = {0.12f, 0.2f, 0.55f};
    const Color glow = Color{6.0f, 2.8f, 0.8f} * std::pow(std::fmax(towardsSun, 0.0f), 24.0f);
    const float disc = smoothStep(0.999f, 0.9996f, towardsSun);
    return horizon * (1.0f - height) + zenith * height + glow + Color{400.0f, 260.0f, 120.0f} * disc;
}

using SkyFunction = Color (*)(const float* direction);

// A half-float cube of the function, one value per texel centre.
SmartReference<vesk::Image> makeCube(SkyFunction function, uint32_t size)
{
    SmartReference<vesk::Image> cube = vesk::Image::create(vesk::ImageDesc(size, size, cpr::PIXEL_FORMAT_RGBAF16, 1, 6));
    if (!cube)
        return {};
    for (int face = 0; face < 6; ++face) {
        const vesk::ImageSampler sampler(cube, false, 0, face);
        for (uint32_t j = 0; j < size; ++j) {
            for (uint32_t i = 0; i < size; ++i) {
                float d[3];
                vesk::CubeSampler::getFaceDirection(face, (float(i) + 0.5f) * 2.0f / float(size) - 1.0f,
                                                    (float(j) + 0.5f) * 2.0f / float(size) - 1.0f, d);
                const float length = std::sqrt(dot3(d, d));
                for (float& axis : d)
                    axis /= length;
                const Color c = function(d);
                const float rgba[4] = {c.r, c.g, c.b, 1.0f};
                sampler.write(i, j, rgba);
            }
        }
    }
    return cube;
}

// What lights and backs a scene whose sky is hidden: black, without light.
SmartReference<vesk::SkyBoxResource> makeBlank()
{
    SmartReference<vesk::Image> black = vesk::Image::create(vesk::ImageDesc(1, 1, cpr::PIXEL_FORMAT_RGBAF16, 1, 6));
    if (!black)
        return {};
    for (int face = 0; face < 6; ++face)
        std::memset(black->planes[face].data, 0, black->planes[face].size);
    SmartReference<vesk::SkyBoxResource> sky = new vesk::SkyBoxResource();
    sky->setImages(black, nullptr);
    return sky;
}

struct ProceduralSky
{
    const char* name;
    SkyFunction function;
};

const ProceduralSky sProceduralSkies[] = {{"garage", garage},     {"preview", preview}, {"blank", nullptr},
                                          {"studio", studio},     {"overcast", overcast}, {"sunset", sunset}};

SmartReference<vesk::SkyBoxResource> makeProcedural(const std::string& name)
{
    for (const ProceduralSky& sky : sProceduralSkies) {
        if (name != sky.name)
            continue;
        // Faces of the reflection cube's size: background and reflection
        // are one image.
        return sky.function ? vesk::SkyBoxResource::createFromImage(
                                  makeCube(sky.function, vesk::SkyBoxResource::sReflectionSize))
                            : makeBlank();
    }
    return {};
}

// The names of the procedural skies, '|' between them.
std::string proceduralNames()
{
    std::string names;
    for (const ProceduralSky& sky : sProceduralSkies)
        names += (names.empty() ? "" : "|") + std::string(sky.name);
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    const std::string names = proceduralNames();
    const vesk::CommandLine line(argc, argv, {{"--procedural", vesk::CommandLine::OPTION_WORD, 0, 0, names.c_str()}});
    const std::string& name = line.getProgram();
    const std::string usage = "usage: " + name + " IN OUT.cvsky | " + name + " --procedural " + names + " OUT.cvsky";
    if (const int status = line.answer(usage); status != vesk::CommandLine::GO_ON)
        return status;
    const std::vector<std::string>& paths = line.getOperands();
    const bool procedural = line.has("--procedural");
    if (paths.size() != (procedural ? 1u : 2u))
        return vesk::CommandLine::refuse(usage);
    const std::string in = procedural ? line.value("--procedural") : paths[0];
    const std::string& out = paths.back();
    if (!vesk::moveToDataFolder("skymake") || !vesk::openToolDevice("skymake"))
        return 1;
    const SmartReference<vesk::SkyBoxResource> sky =
        procedural ? makeProcedural(in) : vesk::SkyBoxResource::createFromImage(in.c_str());
    if (!sky) {
        std::fprintf(stderr, "skymake: no sky made from %s\n", in.c_str());
        return 1;
    }
    if (!sky->write(out.c_str())) {
        std::fprintf(stderr, "skymake: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
