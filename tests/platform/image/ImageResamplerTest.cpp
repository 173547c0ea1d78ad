/*
 * Checks the resampler against slow per-texel reference filters, and checks that it converts
 * between the samplers' pixel formats. makeNoise fills an RGBAF32 source with pseudo-random
 * values. Each case resamples it with both patterns, and every target texel read back must match
 * sampleCentre or sampleFootprint to within 1e-5. The cases mix shrinking, enlarging,
 * one-texel-wide planes and uneven ratios such as 100 x 30 to 7 x 29.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "corvane/platform/image/ImageResampler.h"
#include "cpr/src/PixelFormat.h"

using vesk::Image;
using vesk::ImageDesc;
using vesk::ImageResampler;
using vesk::ImageSampler;
using vesk::SmartReference;

namespace {

// Each channel of each texel takes the next state of a 32-bit linear congruential sequence. The
// count is computed in 64 bits, so width * height * 4 cannot wrap.
SmartReference<Image> makeNoise(uint32_t width, uint32_t height, uint32_t seed)
{
    SmartReference<Image> image = Image::create(ImageDesc(width, height, cpr::PIXEL_FORMAT_RGBAF32));
    float* values = reinterpret_cast<float*>(image->planes[0].data);
    for (uint64_t i = 0; i < uint64_t(width) * height * 4; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a value in [0, 1) that a float holds exactly.
        values[i] = float(seed >> 8) / float(1 << 24);
    }
    return image;
}

// The per-sample form: one bilinear sample at each target texel centre.
void sampleCentre(const ImageSampler& source, const ImageSampler& target, uint32_t x, uint32_t y, float* out)
{
    // Maps the target centre into the source's scale and subtracts half a texel before calling
    // sampleTexels; for 64 to 16, x = 0 gives 0.5 / 16 * 64 - 0.5 = 1.5.
    source.sampleTexels(out, (x + 0.5f) / target.widthF * source.widthF - 0.5f,
                        (y + 0.5f) / target.heightF * source.heightF - 0.5f);
}

// The per-sample form: the average of a grid of bilinear samples over the
// target texel's footprint.
void sampleFootprint(const ImageSampler& source, const ImageSampler& target, uint32_t x, uint32_t y, float* out)
{
    // One sample column per whole or partial source texel that a target texel covers: 7 to 3 gives
    // ceil(2.33) = 3, and any enlargement gives 1.
    const float columns = std::ceil(source.widthF / target.widthF);
    const float rows = std::ceil(source.heightF / target.heightF);
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    for (float j = 0; j < rows; ++j) {
        for (float i = 0; i < columns; ++i) {
            float sample[4];
            // Samples sit at the centres of equal cells across the target texel's span in
            // normalised coordinates, each weighted 1 / (columns * rows).
            source.sampleBilinear(sample, x / target.widthF + (i + 0.5f) / (target.widthF * columns),
                                  y / target.heightF + (j + 0.5f) / (target.heightF * rows));
            for (int c = 0; c < 4; ++c)
                out[c] += sample[c] / (columns * rows);
        }
    }
}

} // namespace

TEST(ImageResampler, SeparablePassesEqualThePerSampleForm)
{
    struct Case
    {
        uint32_t sourceWidth, sourceHeight, targetWidth, targetHeight;
    };
    const Case cases[] = {{64, 64, 16, 16}, {7, 5, 3, 2}, {3, 3, 1, 1},  {1, 8, 1, 4},   {8, 1, 4, 1},
                          {5, 5, 12, 3},    {2, 1, 4, 2}, {13, 1, 1, 1}, {1, 1, 3, 3},   {100, 30, 7, 29}};
    for (const Case& c : cases) {
        SmartReference<Image> source = makeNoise(c.sourceWidth, c.sourceHeight, c.sourceWidth * 7 + c.targetHeight);
        SmartReference<Image> target = Image::create(ImageDesc(c.targetWidth, c.targetHeight, cpr::PIXEL_FORMAT_RGBAF32));
        // Both samplers are const, yet resample and read still go through the target's plane; sRGB
        // is off, so no transfer curve enters the comparison.
        const ImageSampler from(source, false, 0, 0), to(target, false, 0, 0);
        for (ImageResampler::Pattern pattern : {ImageResampler::PATTERN_CENTRE, ImageResampler::PATTERN_FOOTPRINT}) {
            // Both patterns write into the same target, so each pass is checked before the next
            // one overwrites it.
            ASSERT_TRUE(ImageResampler::resample(from, to, pattern));
            for (uint32_t y = 0; y < c.targetHeight; ++y) {
                for (uint32_t x = 0; x < c.targetWidth; ++x) {
                    float expected[4], actual[4];
                    if (pattern == ImageResampler::PATTERN_CENTRE)
                        sampleCentre(from, to, x, y, expected);
                    else
                        sampleFootprint(from, to, x, y, expected);
                    to.read(x, y, actual);
                    for (int ch = 0; ch < 4; ++ch)
                        EXPECT_NEAR(actual[ch], expected[ch], 1e-5f)
                            << c.sourceWidth << "x" << c.sourceHeight << " to " << c.targetWidth << "x"
                            << c.targetHeight << " pattern " << int(pattern) << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(ImageResampler, ConvertsThroughTheSamplersFormats)
{
    // sRGB bytes in, half floats out: the filter runs on decoded values.
    SmartReference<Image> source = Image::create(ImageDesc(2, 1, cpr::PIXEL_FORMAT_BGRA8));
    // Pixel 0 is black and pixel 1 is white, both opaque, in B, G, R, A byte order.
    const uint8_t pixels[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    std::copy(pixels, pixels + 8, source->planes[0].data);
    SmartReference<Image> target = Image::create(ImageDesc(1, 1, cpr::PIXEL_FORMAT_RGBAF16));
    ASSERT_TRUE(ImageResampler::resample(ImageSampler(source, true, 0, 0), ImageSampler(target, false, 0, 0),
                                         ImageResampler::PATTERN_FOOTPRINT));
    float out[4];
    ImageSampler(target, false, 0, 0).read(0, 0, out);
    EXPECT_NEAR(out[0], 0.25f, 1e-3f);
    EXPECT_NEAR(out[3], 1.0f, 1e-3f);
}
