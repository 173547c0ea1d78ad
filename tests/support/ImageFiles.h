#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/Stream.h"

namespace corvane_test {

// File bytes put together field by field.
class ByteWriter
{
public:
    ByteWriter& u8(uint32_t v);
    ByteWriter& le16(uint32_t v);
    ByteWriter& le32(uint32_t v);
    ByteWriter& be16(uint32_t v);
    ByteWriter& be32(uint32_t v);
    ByteWriter& be64(uint64_t v);
    ByteWriter& text(const std::string& bytes);
    ByteWriter& fill(size_t count, uint8_t value);

    std::string bytes;
};

using ImageStreamReader = vesk::SmartReference<vesk::Image> (*)(vesk::Stream&);
using ImageStreamWriter = bool (*)(const vesk::SmartReference<vesk::Image>&, vesk::Stream&);

// Reads the bytes through a memory stream over a heap copy of exactly
// their size, so the sanitizers see any read past the end.
vesk::SmartReference<vesk::Image> readImageBytes(ImageStreamReader reader, const std::string& bytes);
// What the writer wrote; false when it reported failure.
bool writeImageBytes(ImageStreamWriter writer, const vesk::SmartReference<vesk::Image>& image, std::string& out);

// Headers with the fields the tests vary; everything else is zero.
struct BMPFields
{
    int32_t width = 1;
    int32_t height = 1;
    uint32_t bits = 24;
    uint32_t compression = 0;
    uint32_t infoSize = 40;
};
std::string bmpFile(const BMPFields& fields, const std::string& pixels);

struct DDSFields
{
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 0;
    uint32_t mipCount = 0;
    uint32_t pfFlags = 0;
    uint32_t fourCC = 0;
    uint32_t bitCount = 0;
    uint32_t masks[4] = {};
    uint32_t caps2 = 0;
    // Written in an extension header when the FourCC is "DX10".
    uint32_t dxgiFormat = 0;
};
std::string ddsFile(const DDSFields& fields, const std::string& data);
uint32_t fourCC(const char* code);

struct PSDFields
{
    uint32_t version = 1;
    uint32_t channels = 3;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t bits = 8;
    uint32_t compression = 0;
    // Lengths of the three sections, each followed by that many bytes.
    uint32_t colourModeLength = 0;
    uint32_t resourcesLength = 0;
    uint64_t layersLength = 0;
};
std::string psdFile(const PSDFields& fields, const std::string& data);
// One channel row as PackBits: literal packets of at most 128 bytes.
std::string packBitsLiterals(const std::string& row);

// A Radiance file of new-style scanlines made of literal packets, or of flat
// ones where the width is below 8 or above 32767; pixels are R, G, B, E
// bytes, first scanline first.
std::string hdrFile(const std::string& header, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgbe);

// An image whose every plane holds bytes of a fixed pseudo-random pattern.
vesk::SmartReference<vesk::Image> patternImage(const vesk::ImageDesc& desc, uint32_t seed = 1);
// The bytes of one pixel (uncompressed formats).
const uint8_t* pixelAt(const vesk::Image& image, uint32_t x, uint32_t y, unsigned level = 0, unsigned face = 0);
std::string planeBytes(const vesk::Image& image, unsigned level = 0, unsigned face = 0);
// Whether two images have one format and shape and the same bytes in every plane.
bool samePixels(const vesk::Image& a, const vesk::Image& b);
// The four channels of a pixel of an 8-bit or a 32-bit float image.
std::vector<int> bytesAt(const vesk::SmartReference<vesk::Image>& image, uint32_t x, uint32_t y);
std::vector<float> floatsAt(const vesk::SmartReference<vesk::Image>& image, uint32_t x, uint32_t y);

// One fixture file of every type the readers know, small, for sweeps.
struct ImageFixture
{
    const char* name;
    // The file name extension of its type.
    const char* extension;
    ImageStreamReader reader;
    std::string bytes;
};
std::vector<ImageFixture> imageFixtures();

// The alpha of the one layer of a PSD file written with transparency
// (uncompressed, 8 or 16 bits), rows bottom first like an image's; empty
// when the file has no layer. Our reader gives the merged image only.
std::vector<int> psdLayerAlpha(const std::string& bytes);

} // namespace corvane_test
