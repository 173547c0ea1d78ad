#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/Stream.h"

namespace corvane_test {

using BGRA = std::array<uint8_t, 4>;
// A pixel's bytes from its position, y counted from the top row as a
// person sees the picture.
using PixelPattern = std::function<BGRA(uint32_t x, uint32_t y)>;

// A BGRA8 image whose pixel (x, y from the top) is pattern(x, y).
vesk::SmartReference<vesk::Image> makeBGRA(uint32_t width, uint32_t height, const PixelPattern& pattern);
// The pixel at (x, y from the top) of level 0 of a BGRA8 image.
BGRA pixelFromTop(const vesk::Image& image, uint32_t x, uint32_t y);

// What a writer wrote into memory; empty when it returned false.
using StreamWriter = std::function<bool(vesk::Stream& stream)>;
std::string writeToMemory(const StreamWriter& write);
// A reader run over a copy of the bytes, so the sanitizers see any read
// past them, with whatever further arguments it takes.
template <typename Reader, typename... Arguments>
vesk::SmartReference<vesk::Image> readFromMemory(Reader read, const std::string& bytes, Arguments&... arguments)
{
    const std::string copy = bytes;
    vesk::MemoryReadStream stream(copy.data(), int64_t(copy.size()));
    return read(stream, arguments...);
}
// What a codec that reports its reason reads from the bytes; a null result
// fails the test, with the reason.
using CodecReader = vesk::SmartReference<vesk::Image> (*)(vesk::Stream& stream, std::string& failure);
vesk::SmartReference<vesk::Image> decodeExpectingImage(CodecReader read, const std::string& bytes);
// Writes the image, checks that the writer left it byte for byte as it
// was, and reads the file back; the test fails and the result is null when
// either side fails or the size or format changed.
vesk::SmartReference<vesk::Image> roundTrip(const vesk::Image& image, const StreamWriter& write, CodecReader read);

// The libraries' own encoders, for files our writers do not make.
std::string encodePNGWithFormat(uint32_t width, uint32_t height, uint32_t pngFormat, const std::string& pixels);
// A 16-bit RGB PNG with no colour-space chunk (samples big-endian, as in the file).
std::string encodePNG16(uint32_t width, uint32_t height, const std::string& samples);
// TIFF via libtiff: samples interleaved, 8 or 16 bits (16-bit samples in
// the machine's order). extraSample is EXTRASAMPLE_* or -1 for none.
struct TIFFFixture
{
    uint32_t width = 1;
    uint32_t height = 1;
    uint16_t samplesPerPixel = 3;
    uint16_t bitsPerSample = 8;
    uint16_t photometric = 2;
    int extraSample = -1;
    uint16_t sampleFormat = 1;
    bool bigEndian = false;
    std::string samples;
};
std::string encodeTIFF(const TIFFFixture& fixture);

} // namespace corvane_test
