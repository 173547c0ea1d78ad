/*
 * Checks View, which holds a camera's pixel size, field of view, near plane, transform and
 * sub-pixel sampling state. It covers defaults, focal length, jitter from setSubPixelKernels,
 * unproject from pixel to direction, the noise scale and offset from computeTiledNoise, the fields
 * getHash covers, and the matrices the push methods place on cpr::Mat's stacks. The push tests set
 * cpr::Mat's mode, pop what they pushed and return to model mode, because those stacks and that
 * mode outlive each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "corvane/platform/core/View.h"
#include "cpr/src/Mat.h"
#include "support/MathExpect.h"

using corvane_test::floatsNear;
using corvane_test::matrixNear;
using vesk::matrix;
using vesk::View;

namespace {

// Only the pixel size is set; every other field keeps its default.
View squareView(uint32_t size)
{
    View view;
    view.mWidth = size;
    view.mHeight = size;
    return view;
}

// Where a view-space point lands in normalised device coordinates.
vesk::vect toDeviceCoordinates(const float* projection, const vesk::vect& point)
{
    // Dividing by w gives device coordinates; w is set back to 1.
    const vesk::vect clip = matrix(projection) * point;
    return vesk::vect(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, 1.0f);
}

} // namespace

TEST(View, Defaults)
{
    const View view;
    EXPECT_EQ(view.mWidth, 1u);
    EXPECT_EQ(view.mHeight, 1u);
    EXPECT_EQ(view.mFieldOfView, 45.0f);
    EXPECT_EQ(view.mNearPlane, 0.1f);
    EXPECT_EQ(view.mKernelGrid, 1u);
    EXPECT_EQ(view.mSubKernelGrid, 1u);
    EXPECT_EQ(view.mKernelIndex, 0u);
    EXPECT_EQ(view.mSubKernelIndex, 0u);
    EXPECT_EQ(view.mJitterX, 0.0f);
    EXPECT_EQ(view.mJitterY, 0.0f);
    EXPECT_EQ(view.mEyeOffset, 0.0f);
    EXPECT_EQ(view.mProjectionOffset, 0.0f);
    EXPECT_TRUE(matrixNear(view.mTransform, matrix(), 0.0f));
}

TEST(View, FocalLength)
{
    View view;
    // The numbers match a frame 24 units high: 12 / tan(22.5°) ≈ 28.97, and 2 atan(12 / 50) ≈
    // 26.99°.
    EXPECT_NEAR(view.getFocalLength(), 28.97f, 0.01f);
    view.setFocalLength(50.0f);
    EXPECT_NEAR(view.mFieldOfView, 26.99f, 0.01f);
    EXPECT_NEAR(view.getFocalLength(), 50.0f, 1e-3f);
}

TEST(View, SubPixelKernels)
{
    // a, b, c and d are the sub-kernel index, sub-kernel grid, kernel index and kernel grid,
    // checked below. Jitter is in device units, where a pixel of a 100-wide view spans 0.02, so
    // ±0.005 is a quarter pixel. An index gives column index % grid and row index / grid, with row
    // 0 on the negative side. For example, c = 3, d = 2 puts the half-pixel cell at +0.25 px, and
    // sub-cell 0 of it at -0.125 px, so +0.125 px, or 0.0025.
    const struct { unsigned a, b, c, d; float x, y; } cases[] = {
        {0, 1, 0, 1, 0, 0},
        {3, 2, 0, 1, 0.005f, 0.005f},
        {0, 2, 0, 1, -0.005f, -0.005f},
        {1, 2, 0, 1, 0.005f, -0.005f},
        {2, 2, 0, 1, -0.005f, 0.005f},
        {0, 2, 3, 2, 0.0025f, 0.0025f},
        {1, 2, 2, 2, -0.0025f, 0.0025f},
        {3, 2, 1, 2, 0.0075f, -0.0025f},
        {0, 0, 0, 0, 0, 0},  // an empty grid counts as one cell
    };
    for (const auto& k : cases) {
        View view = squareView(100);
        view.setSubPixelKernels(k.a, k.b, k.c, k.d);
        EXPECT_NEAR(view.mJitterX, k.x, 1e-7f) << k.a << " " << k.b << " " << k.c << " " << k.d;
        EXPECT_NEAR(view.mJitterY, k.y, 1e-7f) << k.a << " " << k.b << " " << k.c << " " << k.d;
        EXPECT_EQ(view.mSubKernelIndex, k.a);
        EXPECT_EQ(view.mSubKernelGrid, k.b);
        EXPECT_EQ(view.mKernelIndex, k.c);
        EXPECT_EQ(view.mKernelGrid, k.d);
    }
}

TEST(View, Unproject)
{
    View turned = squareView(200);
    // Turning 90° about axis 1 makes the camera's forward -Z look along world -X.
    turned.mTransform.rotate(90.0f, 1u);
    View wide = squareView(100);
    wide.mWidth = 200;
    wide.mFieldOfView = 90.0f;
    // For a 200 x 100 view with 90° of height, pixel (0, 0) is the exact corner, direction (-2,
    // -1, -1) / √6. Pixel (100, 100) is the top middle, (0, 1, -1) / √2. So y counts up from the
    // bottom, and pixel coordinates carry no half-pixel shift.
    const float r6 = 1.0f / std::sqrt(6.0f);
    const struct { View view; float px, py; float out[3]; } cases[] = {
        {squareView(200), 100, 100, {0, 0, -1}},
        {turned, 100, 100, {-1, 0, 0}},
        {wide, 0, 0, {-2 * r6, -r6, -r6}},
        {wide, 100, 100, {0, std::sqrt(0.5f), -std::sqrt(0.5f)}},
    };
    for (const auto& c : cases) {
        float out[3] = {9, 9, 9};
        c.view.unproject(out, c.px, c.py);
        EXPECT_TRUE(floatsNear(out, c.out, 3, 1e-5f)) << c.px << " " << c.py;
    }
}

TEST(View, UnprojectLeavesAZeroDirectionUnscaled)
{
    View view = squareView(100);
    const float zeros[16] = {};
    // With an all-zero transform the direction has zero length; the check expects zeros, not a
    // normalised result.
    view.mTransform = matrix(zeros);
    float out[3] = {9, 9, 9};
    view.unproject(out, 50, 50);
    const float zero[3] = {0, 0, 0};
    EXPECT_TRUE(floatsNear(out, zero, 3, 0.0f));
}

TEST(View, TiledNoise)
{
    View view;
    view.mWidth = 640;
    view.mHeight = 480;
    view.setSubPixelKernels(3, 2, 0, 1);
    float out[4];
    // 640 / 64 = 10 and 480 / 32 = 15. The scale spans the picture's pixels per noise texture.
    view.computeTiledNoise(64, 32, out);
    // The jitter in pixels, a quarter, and the fourth sample's own whole
    // texels: (3 x 0.7548777 mod 1) x 64 and (3 x 0.5698403 mod 1) x 32.
    const float expected[4] = {10.0f, 15.0f, 16.25f, 22.25f};
    EXPECT_TRUE(floatsNear(out, expected, 4, 1e-5f));
}

// Each of a capture's 2 x 2 tiles of 320 x 240 looks the noise up on the
// 640 x 480 picture's pixels: the tile's pixel centre (x + 1/2) / 320 lands
// in the picture's pixel 2 x + c mod 2, a quarter into it where the first
// of the sample's 2 x 2 sub-cells lies.
TEST(View, TiledNoiseOfAnInterleavedTileFollowsThePicturesPixels)
{
    for (unsigned cell = 0; cell < 4; ++cell) {
        SCOPED_TRACE(cell);
        View view;
        view.mWidth = 320;
        view.mHeight = 240;
        view.mTileGrid = 2;
        // cell is the kernel index, so each pass plays one of the four tiles.
        view.setSubPixelKernels(0, 2, cell, 2);
        float out[4];
        view.computeTiledNoise(64, 32, out);
        // The scale stays 10 and 15, not 5 and 7.5, so it follows the whole picture, not the 320 x
        // 240 tile.
        EXPECT_FLOAT_EQ(out[0], 10.0f);
        EXPECT_FLOAT_EQ(out[1], 15.0f);
        const float x = 7.0f, y = 5.0f;
        EXPECT_NEAR((x + 0.5f) / 320.0f * out[0] * 64.0f + out[2], 2.0f * x + float(cell % 2) + 0.25f, 1e-3f);
        EXPECT_NEAR((y + 0.5f) / 240.0f * out[1] * 32.0f + out[3], 2.0f * y + float(cell / 2) + 0.25f, 1e-3f);
    }
}

// The noise texel that a picture's pixel reads for each of 4 x 4 samples:
// sixteen different ones, the same whether the pixel is drawn by one whole
// view or by one of 2 x 2 or 3 x 3 interleaved tiles.
TEST(View, EachSampleOfAPixelReadsItsOwnNoiseWhicheverTileDrawsIt)
{
    // 96 and 60 divide by 1, 2 and 3, so every grid tiles the picture exactly.
    const unsigned noise = 64, width = 96, height = 60, samples = 4;
    const unsigned pixels[][2] = {{0, 0}, {37, 22}, {95, 59}};
    for (const auto& pixel : pixels) {
        SCOPED_TRACE(testing::Message() << pixel[0] << ", " << pixel[1]);
        std::set<std::pair<int, int>> texels;
        for (unsigned sample = 0; sample < samples * samples; ++sample) {
            std::set<std::pair<int, int>> byGrid;
            for (unsigned grid : {1u, 2u, 3u}) {
                View view;
                view.mWidth = width / grid;
                view.mHeight = height / grid;
                view.mTileGrid = grid;
                // The tile that draws a pixel is its column % grid plus its row % grid times grid.
                // Pixel (37, 22) in a 3 x 3 grid gives 1 + 1 x 3 = 4.
                view.setSubPixelKernels(sample, samples, pixel[0] % grid + pixel[1] % grid * grid, grid);
                float out[4];
                view.computeTiledNoise(noise, noise, out);
                // Inside its tile the pixel sits at pixel / grid, sampled at the pixel centre.
                const float at[2] = {(float(pixel[0] / grid) + 0.5f) / float(view.mWidth),
                                     (float(pixel[1] / grid) + 0.5f) / float(view.mHeight)};
                // The modulo wraps texel coordinates onto the repeating noise texture.
                byGrid.insert({int(std::floor(at[0] * out[0] * float(noise) + out[2])) % int(noise),
                               int(std::floor(at[1] * out[1] * float(noise) + out[3])) % int(noise)});
            }
            EXPECT_EQ(byGrid.size(), 1u) << "sample " << sample;
            texels.insert(*byGrid.begin());
        }
        EXPECT_EQ(texels.size(), size_t(samples * samples));
    }
}

TEST(View, HashCoversSizeFieldOfViewNearPlaneAndTransform)
{
    const View base = squareView(256);
    // FNV-1 of the bytes of a default view, worked out by hand.
    EXPECT_EQ(View().getHash(), 0xa58852af4899cffbull);

    View same = base;
    // Sub-pixel kernels and both offsets are left out of the hash, so these changes keep it equal.
    same.setSubPixelKernels(1, 2, 1, 2);
    same.mEyeOffset = 0.1f;
    same.mProjectionOffset = 0.2f;
    EXPECT_EQ(same.getHash(), base.getHash());
    View lowByte = base;
    lowByte.mWidth = 512;
    // 256 and 512 share a low byte of 0, and the hash is expected equal; 257 below changes it.
    EXPECT_EQ(lowByte.getHash(), base.getHash());

    View wider = base, fov = base, nearer = base, moved = base;
    wider.mWidth = 257;
    fov.mFieldOfView = 46.0f;
    nearer.mNearPlane = 0.2f;
    moved.mTransform[14] = 1.0f;
    for (const View* changed : {&wider, &fov, &nearer, &moved})
        EXPECT_NE(changed->getHash(), base.getHash());
}

TEST(View, PushedProjectionShowsTheFieldOfViewAndTheJitter)
{
    View view = squareView(100);
    view.mWidth = 200;
    view.mFieldOfView = 90.0f;
    view.mNearPlane = 0.5f;
    view.setSubPixelKernels(3, 2, 0, 1);
    view.mProjectionOffset = 0.1f;
    // Model mode is set first so the check below shows the push puts the mode back.
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    const struct { bool jitter; float dx, dy; } cases[] = {
        {false, 0.0f, 0.0f},
        {true, 0.1f - 0.0025f, -0.005f},  // a quarter pixel of 200 x 100 is 0.0025 x 0.005
    };
    for (const auto& c : cases) {
        view.pushProjectionMatrix(0.0f, c.jitter);
        EXPECT_EQ(cpr::Mat::getMode(), cpr::Mat::MODE_MODEL);
        // 90 degrees high and twice as wide: the frame's top-right corner at depth 4.
        const vesk::vect corner = toDeviceCoordinates(cpr::Mat::getProjection(), vesk::vect(8, 4, -4, 1));
        EXPECT_NEAR(corner.x, 1.0f + c.dx, 1e-5f) << c.jitter;
        EXPECT_NEAR(corner.y, 1.0f + c.dy, 1e-5f) << c.jitter;
        const vesk::vect onNearPlane = toDeviceCoordinates(cpr::Mat::getProjection(), vesk::vect(0, 0, -0.5f, 1));
        // A point on the 0.5 near plane maps to depth -1, and one a million units away to almost
        // +1.
        EXPECT_NEAR(onNearPlane.z, -1.0f, 1e-5f);
        const vesk::vect farAway = toDeviceCoordinates(cpr::Mat::getProjection(), vesk::vect(0, 0, -1e6f, 1));
        EXPECT_NEAR(farAway.z, 1.0f, 1e-5f);
        cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
        cpr::Mat::pop();
        // After the pop the projection is identity again, so the push added exactly one matrix.
        EXPECT_TRUE(matrixNear(matrix(cpr::Mat::getProjection()), matrix(), 0.0f));
        cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    }
}

TEST(View, PushedViewIsTheInverseTransformMovedByTheEye)
{
    View view;
    // The camera stands at (1, 2, 3) before turning 90° about axis 1.
    view.mTransform.setColumn(3, vesk::vect(1, 2, 3, 1));
    view.mTransform.rotate(90.0f, 1u);
    const struct { float eye; vesk::vect eyePosition; } cases[] = {
        {0.0f, vesk::vect(1, 2, 3, 1)},
        // The camera's X axis points along world -Z after the turn.
        {0.5f, vesk::vect(1, 2, 2.5f, 1)},
    };
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    for (const auto& c : cases) {
        view.mEyeOffset = c.eye;
        view.pushViewMatrix();
        EXPECT_EQ(cpr::Mat::getMode(), cpr::Mat::MODE_PROJECTION);
        const matrix pushed(cpr::Mat::getView());
        // The pushed view matrix takes the eye, moved along the camera's X by the eye offset, to
        // the origin. 0.5 along world -Z takes z from 3 to 2.5.
        EXPECT_TRUE(corvane_test::vectNear(pushed * c.eyePosition, vesk::vect(0, 0, 0, 1)));
        // A point in front of the eye lies on the view's -Z axis.
        const vesk::vect ahead = c.eyePosition - view.mTransform.getColumn(2) * 2.0f;
        EXPECT_TRUE(corvane_test::vectNear(pushed * ahead, vesk::vect(0, 0, -2, 1)));
        cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
        cpr::Mat::pop();
        EXPECT_TRUE(matrixNear(matrix(cpr::Mat::getView()), matrix(), 0.0f));
        cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    }
    // Model mode is put back for the tests that follow, which share cpr::Mat's state.
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
}
