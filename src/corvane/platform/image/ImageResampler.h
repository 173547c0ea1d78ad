#pragma once

#include <cstdint>

#include "corvane/platform/image/ImageSampler.h"

namespace vesk {

// Fills a plane from another of another size with bilinear samples, as two
// separable passes over rows of floats: every source row is converted once
// per target row that needs it, through the row converters. The samples are
// those of ImageSampler::sampleTexels, so the result is their weighted sum.
class ImageResampler
{
public:
    enum Pattern : uint8_t
    {
        // One sample at each target texel's centre mapped onto the source
        // (mip levels).
        PATTERN_CENTRE,
        // A regular grid of ceil(source / target) samples per axis over each
        // target texel's footprint, averaged (resizing).
        PATTERN_FOOTPRINT,
    };

    // Both samplers must be usable. False, after a log line, when the filter
    // buffers cannot be had.
    static bool resample(const ImageSampler& source, const ImageSampler& target, Pattern pattern);
};

} // namespace vesk
