/*
 * Checks CubeSampler's mapping between directions and cube faces. cubeLookup turns a direction
 * into a face index and u, v in 0..1, and getFaceDirection turns a face and s, t in -1..1 into an
 * unnormalised direction. The two must invert each other at every texel centre. A final test fills
 * a six-face float image and samples it bilinearly through a CubeSampler to show that a direction
 * reads the matching face plane and texel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "corvane/platform/image/CubeSampler.h"
#include "cpr/src/PixelFormat.h"

using vesk::CubeSampler;

TEST(CubeSampler, LookupCases)
{
    struct Case
    {
        float x, y, z;
        int face;
        float u, v;
    };
    // The face follows the axis of largest magnitude: +x 0, -x 1, +y 2, -y 3, +z 4, -z 5. On ties
    // x wins over y and y over z, as in (1, 1, 0) giving face 0 and (0, 1, 1) giving face 2. For
    // example, (2, -1, 1) divided by 2 is (1, -0.5, 0.5) on face 0, which gives s = -0.5 and t =
    // 0.5, so u = 0.25 and v = 0.75.
    const Case cases[] = {
        {1, 1, 0, 0, 0.5f, 0},      {0, -2, 0, 3, 0.5f, 0.5f},  {1, 0, 0, 0, 0.5f, 0.5f},
        {-1, 0, 0, 1, 0.5f, 0.5f},  {0, 1, 0, 2, 0.5f, 0.5f},   {0, 0, 1, 4, 0.5f, 0.5f},
        {0, 0, -3, 5, 0.5f, 0.5f},  {0, 1, 1, 2, 0.5f, 1},      {-1, 0, 1, 1, 1, 0.5f},
        {2, -1, 1, 0, 0.25f, 0.75f}, {0.5f, 0.25f, -1, 5, 0.25f, 0.375f}, {0.5f, -1, 0.25f, 3, 0.75f, 0.375f},
    };
    for (const Case& c : cases) {
        int face = -1;
        float u = -1, v = -1;
        CubeSampler::cubeLookup(c.x, c.y, c.z, face, u, v);
        EXPECT_EQ(face, c.face) << c.x << ", " << c.y << ", " << c.z;
        EXPECT_FLOAT_EQ(u, c.u) << c.x << ", " << c.y << ", " << c.z;
        EXPECT_FLOAT_EQ(v, c.v) << c.x << ", " << c.y << ", " << c.z;
    }
}

TEST(CubeSampler, FaceDirectionsFollowTheDeviceConvention)
{
    struct Case
    {
        int face;
        float s, t;
        float direction[3];
    };
    // The zero cases give each face's central axis. The rest show how s and t enter each face:
    // face 0 is (1, -t, -s), face 1 (-1, -t, s), face 2 (s, 1, t), face 3 (s, -1, -t), face 4 (s,
    // -t, 1) and face 5 (-s, -t, -1). Every value is exact, so EXPECT_EQ can be used.
    const Case cases[] = {
        {0, 0, 0, {1, 0, 0}},    {1, 0, 0, {-1, 0, 0}},  {2, 0, 0, {0, 1, 0}},    {3, 0, 0, {0, -1, 0}},
        {4, 0, 0, {0, 0, 1}},    {5, 0, 0, {0, 0, -1}},  {0, 0.5f, 1, {1, -1, -0.5f}}, {1, 0.5f, 1, {-1, -1, 0.5f}},
        {2, 1, 0.5f, {1, 1, 0.5f}}, {3, 1, 0.5f, {1, -1, -0.5f}}, {4, 1, 0.5f, {1, -0.5f, 1}},
        {5, 1, 0.5f, {-1, -0.5f, -1}},
    };
    for (const Case& c : cases) {
        float direction[3];
        CubeSampler::getFaceDirection(c.face, c.s, c.t, direction);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(direction[i], c.direction[i]) << "face " << c.face << " axis " << i;
    }
}

TEST(CubeSampler, LookupInvertsTheFaceDirectionsAtEveryTexelCentre)
{
    const int n = 8;
    for (int face = 0; face < 6; ++face) {
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                float direction[3];
                // Column c maps to s = 2(c + 0.5) / n - 1, and lookup must return u = (c + 0.5) /
                // n, the same texel centre in 0..1 coordinates.
                CubeSampler::getFaceDirection(face, 2 * (column + 0.5f) / n - 1, 2 * (row + 0.5f) / n - 1, direction);
                int found;
                float u, v;
                CubeSampler::cubeLookup(direction[0], direction[1], direction[2], found, u, v);
                EXPECT_EQ(found, face) << column << ", " << row;
                EXPECT_NEAR(u, (column + 0.5f) / n, 1e-6f) << "face " << face;
                EXPECT_NEAR(v, (row + 0.5f) / n, 1e-6f) << "face " << face;
            }
        }
    }
}

TEST(CubeSampler, SamplesTheFaceADirectionPointsAt)
{
    vesk::ImageDesc desc;
    desc.width = desc.height = 4;
    desc.faces = 6;
    desc.format = cpr::PIXEL_FORMAT_RF32;
    // Six 4 x 4 single-channel float planes are made. Each texel holds face * 100 + its row-major
    // index, so a sampled value shows both which face was read and where on it.
    vesk::SmartReference<vesk::Image> cube = vesk::Image::create(desc);
    for (int face = 0; face < 6; ++face) {
        float* texels = reinterpret_cast<float*>(cube->planes[face].data);
        for (int i = 0; i < 16; ++i)
            texels[i] = float(face * 100 + i);
    }
    const CubeSampler sampler(cube, false, 0);
    for (int face = 0; face < 6; ++face) {
        // The sampler's face views must point at the image's own plane memory.
        EXPECT_EQ(sampler.faces[face].data, cube->planes[face].data);
        float direction[3];
        // The centre of texel (1, 2).
        CubeSampler::getFaceDirection(face, -0.25f, 0.25f, direction);
        float out[4];
        // Row 2, column 1 is index 2 * 4 + 1 = 9. At an exact texel centre the bilinear weights
        // fall wholly on that texel, so out[0] is face * 100 + 9.
        sampler.sampleBilinear(out, direction[0], direction[1], direction[2]);
        EXPECT_FLOAT_EQ(out[0], float(face * 100 + 9)) << face;
    }
}
