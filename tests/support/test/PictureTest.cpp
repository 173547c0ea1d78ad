/*
 * Checks Picture, which reads an 8-bit BGRA image into float RGBA values and compares pictures by
 * per-pixel tolerance, mean RGB difference and alpha coverage, then encodes them back to an image;
 * twoPixels copies raw bytes into plane 0 of a 2 by 1 image.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "corvane/platform/image/Image.h"
#include "cpr/src/PixelFormat.h"
#include "support/Picture.h"

namespace {

using corvane_test::Picture;

// A 2 x 1 picture of the given B, G, R, A bytes.
Picture twoPixels(const uint8_t (&bgra)[8])
{
    const vesk::SmartReference<vesk::Image> image = vesk::Image::create(vesk::ImageDesc(2, 1, cpr::PIXEL_FORMAT_BGRA8));
    std::memcpy(image->getPlane(0, 0)->data, bgra, sizeof(bgra));
    return Picture::of(*image);
}

TEST(Picture, AnEightBitPictureReadsAsItsBytes)
{
    // Bytes arrive as B, G, R, A, so bytes() gives 10, 20, 30 back as 30, 20, 10, and pure red's
    // brightness of 1/3 is the mean of its channels.
    const Picture picture = twoPixels({10, 20, 30, 255, 0, 0, 255, 128});
    ASSERT_EQ(picture.width, 2);
    ASSERT_EQ(picture.height, 1);
    EXPECT_EQ(picture.bytes(0, 0), (std::array<int, 3>{30, 20, 10}));
    EXPECT_EQ(picture.bytes(1, 0), (std::array<int, 3>{255, 0, 0}));
    EXPECT_FLOAT_EQ(picture.at(1, 0)[3], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(picture.brightness(1, 0), 1.0f / 3.0f);
    const vesk::SmartReference<vesk::Image> depth =
        vesk::Image::create(vesk::ImageDesc(2, 1, cpr::PIXEL_FORMAT_DEPTH16));
    EXPECT_TRUE(Picture::of(*depth).rgba.empty()) << "only 8-bit pictures are read";
}

// A pixel differs when any one channel, alpha too, moves past the tolerance.
TEST(Picture, APixelDiffersWhenAnyChannelMovesPastTheTolerance)
{
    const Picture base = twoPixels({100, 100, 100, 255, 100, 100, 100, 255});
    const struct {
        uint8_t bgra[8];
        float tolerance;
        int differing;
    } cases[] = {
        {{100, 100, 100, 255, 100, 100, 100, 255}, 0.0f, 0},
        {{100, 100, 109, 255, 100, 100, 100, 255}, 8.5f / 255.0f, 1},
        {{100, 100, 108, 255, 100, 100, 100, 255}, 8.5f / 255.0f, 0},
        {{100, 100, 100, 200, 101, 100, 100, 255}, 0.0f, 2},
    };
    // At 8.5/255 a red that is 9 levels off differs and one 8 levels off does not; the last case
    // changes alpha in one pixel and blue in the other, so both pixels count.
    for (const auto& entry : cases)
        EXPECT_EQ(twoPixels(entry.bgra).differing(base, entry.tolerance), entry.differing) << entry.tolerance;
    // With one pixel the sizes no longer match, so both of base's pixels count even at tolerance
    // 1.
    Picture smaller = base;
    smaller.width = 1;
    smaller.rgba.resize(4);
    EXPECT_EQ(base.differing(smaller, 1.0f), 2) << "pictures of other sizes differ everywhere";
}

// The mean difference is taken over R, G and B; coverage counts alpha.
TEST(Picture, TheMeanDifferenceAndTheCoverageReadTheirChannels)
{
    const Picture base = twoPixels({100, 100, 100, 255, 100, 100, 100, 255});
    const Picture other = twoPixels({106, 100, 100, 0, 100, 100, 100, 127});
    // Only one blue channel moves, by 6 levels: 6/255 spread over six RGB channels gives 1/255,
    // and alpha is left out. Against an empty Picture the mean difference is 1.
    EXPECT_NEAR(base.meanDifference(other), 1.0 / 255.0, 1e-6) << "6 levels of one channel of six";
    EXPECT_EQ(base.meanDifference(base), 0.0);
    EXPECT_EQ(base.meanDifference(Picture()), 1.0);
    // A pixel counts as covered when its alpha reaches the threshold: alphas of 0 and 127/255 are
    // both below 0.5, yet both reach 0.
    EXPECT_EQ(base.covered(1.0f), 2);
    EXPECT_EQ(other.covered(0.5f), 0);
    EXPECT_EQ(other.covered(0.0f), 2);
}

// Written as a person sees it: linear light encoded to sRGB, opaque.
TEST(Picture, AnEncodedPictureIsSRGBAndOpaque)
{
    Picture picture;
    picture.width = 1;
    picture.height = 1;
    picture.rgba = {0.5f, 0.0f, 2.0f, 0.25f};
    const vesk::SmartReference<vesk::Image> image = picture.encoded();
    ASSERT_TRUE(image);
    const uint8_t* bytes = image->getPlane(0, 0)->data;
    // Linear 0.5 is encoded as 188 in sRGB, 2.0 is clamped to 255, and alpha 0.25 is written as
    // 255.
    EXPECT_EQ(bytes[2], 188) << "half of the light";
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[0], 255) << "brighter than white is white";
    EXPECT_EQ(bytes[3], 255);
}

} // namespace
