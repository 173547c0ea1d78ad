#pragma once

#include <cstdint>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageReader.h"
#include "corvane/platform/image/ImageWriter.h"

namespace vesk {

// Reads, writes and bilinearly samples one plane of an image through the
// format's converters. It does not keep the image alive and is valid until
// the image's chain is allocated again.
struct ImageSampler
{
    uint8_t* data = nullptr;
    uint32_t bytesPerPixel = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float widthF = 0.0f;
    float heightF = 0.0f;
    ImageReader reader;
    ImageWriter writer;

    // The plane of a face and level; without an image, or without that
    // plane, every field is zero (the converters are those of format 0).
    ImageSampler(const SmartReference<Image>& image, bool sRGB, unsigned level, unsigned face);

    // Pixel data, a reader and a writer: what every sampling caller needs.
    bool isUsable() const { return data && reader.convert && writer.convert; }

    uint8_t* getPixel(uint32_t x, uint32_t y) const
    {
        return data + (uint64_t(y) * width + x) * bytesPerPixel;
    }
    void read(uint32_t x, uint32_t y, float* out) const { reader.convert(getPixel(x, y), out); }
    void write(uint32_t x, uint32_t y, const float* in) const { writer.convert(in, getPixel(x, y)); }

    // u along a row, v across rows (0 at the first stored row), both 0 to 1.
    void sampleBilinear(float* out, float u, float v) const
    {
        sampleTexels(out, u * widthF - 0.5f, v * heightF - 0.5f);
    }
    // The same in texel units, texel centres at whole numbers. Coordinates
    // clamp to the centres, and the last column and row are only reached
    // half way; a plane one texel wide or high is sampled along its single
    // column or row, so no pixel outside the plane is read.
    void sampleTexels(float* out, float x, float y) const;

    // The first of the two texels a sample at position (texel units) reads
    // along a side of the given size, and the weight of the second. The
    // position clamps to [0, size - 1.5]; a NaN counts as 0; a side of one
    // texel reads that texel alone (fraction 0).
    static uint32_t getFootprint(float position, uint32_t size, float sizeF, float& fraction);
};

} // namespace vesk
