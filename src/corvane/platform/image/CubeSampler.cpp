/*
 * Maps directions to cube faces and back: cubeLookup picks the face of the component with the
 * largest magnitude and projects onto it, getFaceDirection rebuilds a direction from the per-face
 * axis table, and sampleBilinear hands the looked-up u, v to that face's own sampler. The six face
 * samplers are built once, all for the same level and sRGB setting.
 */
#include "corvane/platform/image/CubeSampler.h"

#include <cmath>

namespace vesk {

namespace {

// Each face's direction is major + s x across + t x down, s and t the face
// position from -1 to 1 along columns and stored rows.
struct FaceAxes
{
    float major[3];
    float across[3];
    float down[3];
};

// Rows follow the face order +X, -X, +Y, -Y, +Z, -Z, the same numbers cubeLookup returns.
constexpr FaceAxes sFaceAxes[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
};

} // namespace

CubeSampler::CubeSampler(const SmartReference<Image>& image, bool sRGB, unsigned level)
    : faces{ImageSampler(image, sRGB, level, 0), ImageSampler(image, sRGB, level, 1),
            ImageSampler(image, sRGB, level, 2), ImageSampler(image, sRGB, level, 3),
            ImageSampler(image, sRGB, level, 4), ImageSampler(image, sRGB, level, 5)}
{
}

void CubeSampler::cubeLookup(float x, float y, float z, int& face, float& u, float& v)
{
    const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    if (ax >= ay && ax >= az) {
        face = x >= 0.0f ? 0 : 1;
        // Example: (1, 0, 0.5) gives face 0, u = (1 - 0.5) * 0.5 = 0.25 and v = 0.5.
        u = (1.0f + (x >= 0.0f ? -z : z) / ax) * 0.5f;
        v = (1.0f - y / ax) * 0.5f;
    } else if (ay >= ax && ay >= az) {
        face = y >= 0.0f ? 2 : 3;
        u = (1.0f + x / ay) * 0.5f;
        v = (1.0f + (y >= 0.0f ? z : -z) / ay) * 0.5f;
    } else {
        face = z >= 0.0f ? 4 : 5;
        u = (1.0f + (z >= 0.0f ? x : -x) / az) * 0.5f;
        v = (1.0f - y / az) * 0.5f;
    }
}

void CubeSampler::getFaceDirection(int face, float s, float t, float* direction)
{
    // face must be 0 to 5; it indexes the table unchecked.
    const FaceAxes& axes = sFaceAxes[face];
    for (int i = 0; i < 3; ++i)
        direction[i] = axes.major[i] + s * axes.across[i] + t * axes.down[i];
}

void CubeSampler::sampleBilinear(float* out, float x, float y, float z) const
{
    int face;
    float u, v;
    cubeLookup(x, y, z, face, u, v);
    faces[face].sampleBilinear(out, u, v);
}

} // namespace vesk
