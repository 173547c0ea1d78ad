#include "corvane/platform/image/PFMCodec.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "corvane/platform/image/CodecBytes.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/core/Log.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

const char* const sInvalid = "invalid pfm file";

// Longer header tokens than this are no PFM header.
constexpr int TOKEN_CAPACITY = 63;

struct Token
{
    char text[TOKEN_CAPACITY + 1] = {};
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Characters up to and including the first whitespace (or the end of the
// file); false when no whitespace comes within the token's capacity.
bool readToken(Stream& stream, Token& token)
{
    for (int length = 0; length <= TOKEN_CAPACITY; ++length) {
        char c = 0;
        if (stream.read(&c, 1) != 1 || isSpace(c))
            return true;
        if (length == TOKEN_CAPACITY)
            return false;
        token.text[length] = c;
    }
    return false;
}

struct Header
{
    int channels = 0;
    int width = 0;
    int height = 0;
    float scale = 0.0f;
};

// False for a malformed header: a wrong magic, a token too long or not a
// number, a negative size.
bool readHeader(Stream& stream, Header& header)
{
    Token tokens[4];
    for (Token& token : tokens)
        if (!readToken(stream, token))
            return false;
    const char* magic = tokens[0].text;
    if (magic[0] != 'P' || (magic[1] != 'F' && magic[1] != 'f'))
        return false;
    header.channels = magic[1] == 'F' ? 3 : 1;
    return std::sscanf(tokens[1].text, "%i", &header.width) == 1 &&
           std::sscanf(tokens[2].text, "%i", &header.height) == 1 &&
           std::sscanf(tokens[3].text, "%f", &header.scale) == 1 && header.width >= 0 && header.height >= 0;
}

void swapBytes(uint8_t* data, uint64_t values)
{
    for (uint64_t i = 0; i < values; ++i, data += 4) {
        std::swap(data[0], data[3]);
        std::swap(data[1], data[2]);
    }
}

// Values of `channels` floats at the start of data widened in place to
// (r, g, b, 1) scaled by s, from the last pixel backwards.
void expandInPlace(float* data, uint64_t pixels, int channels, float s)
{
    for (uint64_t i = pixels; i-- > 0;) {
        const float* in = data + i * channels;
        const float r = in[0] * s;
        const float g = channels == 3 ? in[1] * s : r;
        const float b = channels == 3 ? in[2] * s : r;
        float* out = data + i * 4;
        out[0] = r;
        out[1] = g;
        out[2] = b;
        out[3] = 1.0f;
    }
}

} // namespace

SmartReference<Image> PFMCodec::read(Stream& stream)
{
    if (!stream.valid())
        return {};
    Header header;
    if (!readHeader(stream, header)) {
        Log::error("%s", sInvalid);
        return {};
    }
    SmartReference<Image> image = ImageLimits::createFillable(
        ImageDesc(uint32_t(header.width), uint32_t(header.height), cpr::PIXEL_FORMAT_RGBAF32), sInvalid,
        stream.length() - stream.getPosition(), ImageLimits::Expansion{1, uint64_t(header.channels) * 4});
    if (!image)
        return {};
    const Image::Plane& plane = image->planes[0];
    const uint64_t values = uint64_t(header.width) * uint64_t(header.height) * header.channels;
    const uint64_t got = CodecBytes::readOrZero(stream, plane.data, values * 4) / 4;
    if (header.scale > 0.0f)
        swapBytes(plane.data, got);
    const uint64_t covered = got / header.channels;
    expandInPlace(reinterpret_cast<float*>(plane.data), covered, header.channels, std::fabs(header.scale));
    // The format stores the bottom row first, as the image does.
    std::memset(plane.data + covered * 16, 0, plane.size - covered * 16);
    return image;
}

bool PFMCodec::write(const SmartReference<Image>& image, Stream& stream)
{
    if (!stream.valid() || !image)
        return false;
    const uint8_t format = image->desc.format;
    if (format != cpr::PIXEL_FORMAT_RGBAF32 && format != cpr::PIXEL_FORMAT_RF32) {
        Log::error("cannot write PFM file, Image is of incompatible pixel format");
        return false;
    }
    const Image::Plane& plane = image->planes[0];
    char text[64];
    const int length = std::snprintf(text, sizeof(text), "P%c\n%u %u\n%f\n",
                                     format == cpr::PIXEL_FORMAT_RGBAF32 ? 'F' : 'f', plane.width, plane.height, -1.0);
    if (!CodecBytes::writeAll(stream, text, uint64_t(length)))
        return false;

    // Colour pixels lose their alpha; rows go bottom first, as the format wants.
    const uint32_t inBytes = cpr::PixelFormatSizes[format] / 8;
    const uint32_t outBytes = format == cpr::PIXEL_FORMAT_RGBAF32 ? 12 : 4;
    const uint64_t rowBytes = uint64_t(plane.width) * outBytes;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes]);
    if (!row)
        return false;
    for (uint32_t y = 0; y < plane.height; ++y) {
        const uint8_t* in = plane.data + uint64_t(y) * plane.width * inBytes;
        for (uint32_t x = 0; x < plane.width; ++x)
            std::memcpy(row.get() + uint64_t(x) * outBytes, in + uint64_t(x) * inBytes, outBytes);
        if (!CodecBytes::writeAll(stream, row.get(), rowBytes))
            return false;
    }
    return true;
}

} // namespace vesk
