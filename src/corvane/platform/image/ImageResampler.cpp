/*
 * Resamples one plane into another of a different size through precomputed per-axis taps. AxisTaps
 * gives each target column or row pairs of source indices with bilinear weights already scaled by
 * 1 / samples. For each target row, resample first sums whole converted source rows by the row
 * taps. It then filters that sum along the column taps into a float row, which the target's row
 * writer stores. Every buffer comes from allocateArray, bounded by ImageLimits.
 */
#include "corvane/platform/image/ImageResampler.h"

#include <cmath>
#include <memory>
#include <new>

#include "corvane/platform/core/Log.h"
#include "corvane/platform/image/ImageLimits.h"

namespace vesk {

namespace {

// The limit is checked by division, so count * sizeof(T) cannot overflow. A nothrow new returns
// null on failure, and callers test for null.
template <typename T>
std::unique_ptr<T[]> allocateArray(uint64_t count)
{
    if (count > ImageLimits::getMaxBytes() / sizeof(T))
        return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// The source texels and weights each target texel takes along one axis: the
// same number of taps for every target texel, sources ascending.
struct AxisTaps
{
    uint32_t count = 0;
    std::unique_ptr<uint32_t[]> sources;
    std::unique_ptr<float[]> weights;

    bool build(uint32_t sourceSize, float sourceF, uint32_t targetSize, float targetF,
               ImageResampler::Pattern pattern)
    {
        // For a footprint from 1000 source texels to 300 target texels, ceil(1000 / 300) = 4
        // samples, each pair weighted by 0.25.
        const float samplesF = pattern == ImageResampler::PATTERN_CENTRE ? 1.0f : std::ceil(sourceF / targetF);
        const float scale = 1.0f / samplesF;
        const uint64_t samples = static_cast<uint64_t>(samplesF);
        // Caps samples so that 2 * samples fits the 32-bit count.
        if (samples > 0x7fffffff)
            return false;
        // Two taps per sample, so 8 in the example above; every target texel gets the same count.
        count = static_cast<uint32_t>(2 * samples);
        sources = allocateArray<uint32_t>(uint64_t(count) * targetSize);
        weights = allocateArray<float>(uint64_t(count) * targetSize);
        if (!sources || !weights)
            return false;
        uint64_t tap = 0;
        for (uint32_t t = 0; t < targetSize; ++t) {
            for (uint64_t i = 0; i < samples; ++i, tap += 2) {
                // The positions of the per-pixel algorithms, operation for operation.
                const float position = pattern == ImageResampler::PATTERN_CENTRE
                                           ? (t + 0.5f) / targetF * sourceF - 0.5f
                                           : (t / targetF + (i + 0.5f) / (targetF * samplesF)) * sourceF - 0.5f;
                float fraction;
                const uint32_t first = ImageSampler::getFootprint(position, sourceSize, sourceF, fraction);
                sources[tap] = first;
                // A one-texel side repeats the same texel; getFootprint then gives fraction 0, so
                // the second weight is 0.
                sources[tap + 1] = sourceSize > 1 ? first + 1 : first;
                weights[tap] = (1.0f - fraction) * scale;
                weights[tap + 1] = fraction * scale;
            }
        }
        return true;
    }
};

} // namespace

bool ImageResampler::resample(const ImageSampler& source, const ImageSampler& target, Pattern pattern)
{
    AxisTaps columns, rows;
    const uint64_t sourceFloats = uint64_t(source.width) * 4;
    std::unique_ptr<float[]> sourceRow = allocateArray<float>(sourceFloats);
    std::unique_ptr<float[]> sum = allocateArray<float>(sourceFloats);
    std::unique_ptr<float[]> targetRow = allocateArray<float>(uint64_t(target.width) * 4);
    if (!sourceRow || !sum || !targetRow ||
        !columns.build(source.width, source.widthF, target.width, target.widthF, pattern) ||
        !rows.build(source.height, source.heightF, target.height, target.heightF, pattern)) {
        Log::error("ImageResampler: cannot allocate the filter for %u x %u to %u x %u", source.width, source.height,
                   target.width, target.height);
        return false;
    }
    // Holds the source row now in sourceRow, and starts at -1 so the first tap always converts.
    // Row indices widen to int64 for the comparison, so -1 never matches. Taps within a target row
    // ascend and neighbouring target rows share rows, which lets repeated rows skip conversion.
    int64_t converted = -1;
    for (uint32_t y = 0; y < target.height; ++y) {
        // Down the rows first: the weighted sum of whole source rows.
        std::fill(sum.get(), sum.get() + sourceFloats, 0.0f);
        for (uint32_t k = 0; k < rows.count; ++k) {
            const uint32_t row = rows.sources[uint64_t(y) * rows.count + k];
            const float weight = rows.weights[uint64_t(y) * rows.count + k];
            if (row != converted) {
                source.reader.convertRow(source.getPixel(0, row), sourceRow.get(), source.width);
                converted = row;
            }
            for (uint64_t i = 0; i < sourceFloats; ++i)
                sum[i] += weight * sourceRow[i];
        }
        // Then along the row.
        for (uint32_t x = 0; x < target.width; ++x) {
            float* out = &targetRow[uint64_t(x) * 4];
            out[0] = out[1] = out[2] = out[3] = 0.0f;
            for (uint32_t k = 0; k < columns.count; ++k) {
                const float weight = columns.weights[uint64_t(x) * columns.count + k];
                // Each source column is four floats in sum, so the index is scaled by 4.
                const float* in = &sum[uint64_t(columns.sources[uint64_t(x) * columns.count + k]) * 4];
                for (int c = 0; c < 4; ++c)
                    out[c] += weight * in[c];
            }
        }
        // The finished row is written at once, so the target needs only one row of floats.
        target.writer.convertRow(targetRow.get(), target.getPixel(0, y), target.width);
    }
    return true;
}

} // namespace vesk
