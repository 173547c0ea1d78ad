#include "corvane/platform/image/BMPCodec.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "corvane/platform/image/CodecBytes.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/core/Log.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

const char* const sNotUnderstood = "cannot understand this BMP file";

constexpr uint32_t FILE_HEADER_SIZE = 14;
// The info header up to and including the compression field, the last one
// read; shorter headers (the old 12-byte core header) lack fields we use.
constexpr uint32_t INFO_HEADER_MIN = 20;
constexpr uint32_t INFO_HEADER_MAX = 124;

struct InfoHeader
{
    int32_t width;
    int32_t height;
    uint32_t bitCount;
    uint32_t compression;
};

// One row of file pixels to B, G, R, A.
void expandRow16(const uint8_t* in, uint8_t* out, uint32_t width)
{
    for (uint32_t x = 0; x < width; ++x, in += 2, out += 4) {
        const uint32_t o = CodecBytes::getLE16(in);
        out[0] = CodecBytes::expand5(o);
        out[1] = CodecBytes::expand5(o >> 5);
        out[2] = CodecBytes::expand5(o >> 10);
        out[3] = o & 0x8000 ? 255 : 0;
    }
}

void expandRow24(const uint8_t* in, uint8_t* out, uint32_t width)
{
    for (uint32_t x = 0; x < width; ++x, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
    }
}

// Rows of 16 or 24 bits, each padded to a multiple of 4 bytes. A row the
// file ends inside is expanded as far as it goes (the rest of it zero
// bytes); the rows after it stay zero.
void readPaddedRows(Stream& stream, const Image::Plane& plane, uint32_t bytesPerPixel)
{
    const uint64_t pixelBytes = uint64_t(plane.width) * bytesPerPixel;
    const uint64_t rowBytes = (pixelBytes + 3) & ~uint64_t(3);
    const uint64_t outBytes = uint64_t(plane.width) * 4;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes]);
    uint32_t y = 0;
    if (row) {
        for (; y < plane.height; ++y) {
            const uint64_t got = CodecBytes::readOrZero(stream, row.get(), rowBytes);
            uint8_t* out = plane.data + y * outBytes;
            if (bytesPerPixel == 2)
                expandRow16(row.get(), out, plane.width);
            else
                expandRow24(row.get(), out, plane.width);
            if (got < rowBytes) {
                ++y;
                break;
            }
        }
    }
    std::memset(plane.data + y * outBytes, 0, (plane.height - y) * outBytes);
}

// 32-bit pixels keep a byte and 16-bit pixels a bit that most writers leave
// zero for "no alpha" (X8R8G8B8, X1R5G5B5): a picture in which no pixel has
// any alpha is opaque, not invisible.
void makeOpaqueWithoutAlpha(const Image::Plane& plane)
{
    uint8_t* const end = plane.data + plane.size;
    for (const uint8_t* alpha = plane.data + 3; alpha < end; alpha += 4)
        if (*alpha != 0)
            return;
    for (uint8_t* alpha = plane.data + 3; alpha < end; alpha += 4)
        *alpha = 255;
}

} // namespace

SmartReference<Image> BMPCodec::read(Stream& stream)
{
    if (!stream.valid())
        return {};
    uint8_t fileHeader[FILE_HEADER_SIZE + 4];
    CodecBytes::readOrZero(stream, fileHeader, sizeof(fileHeader));
    const uint32_t dataOffset = CodecBytes::getLE32(fileHeader + 10);
    const uint32_t infoSize = CodecBytes::getLE32(fileHeader + FILE_HEADER_SIZE);
    if (infoSize < INFO_HEADER_MIN || infoSize > INFO_HEADER_MAX) {
        Log::error("%s", sNotUnderstood);
        return {};
    }
    // The info header after its size field.
    uint8_t info[INFO_HEADER_MAX - 4];
    CodecBytes::readOrZero(stream, info, infoSize - 4);
    const InfoHeader header = {int32_t(CodecBytes::getLE32(info)), int32_t(CodecBytes::getLE32(info + 4)),
                               CodecBytes::getLE16(info + 10), CodecBytes::getLE32(info + 12)};
    if (header.bitCount <= 8) {
        Log::error("this BMP file uses indexed color, which is not yet supported");
        return {};
    }
    if (stream.getPosition() < int64_t(dataOffset))
        stream.setPosition(dataOffset);
    if (header.compression != 0) {
        Log::error("compression mode '%i' in this BMP file is not supported", int(header.compression));
        return {};
    }
    // Other depths have no pixel layout we know.
    const uint32_t bytesPerPixel = header.bitCount / 8;
    const uint64_t rows = uint64_t(std::llabs(int64_t(header.height)));
    const ImageDesc desc(uint32_t(header.width), rows <= ImageLimits::sMaxSide ? uint32_t(rows) : 0xFFFFFFFFu,
                         cpr::PIXEL_FORMAT_BGRA8);
    if ((header.bitCount != 16 && header.bitCount != 24 && header.bitCount != 32) || header.width < 0) {
        Log::error("%s", sNotUnderstood);
        return {};
    }
    SmartReference<Image> image = ImageLimits::createFillable(
        desc, sNotUnderstood, stream.length() - stream.getPosition(), ImageLimits::Expansion{1, bytesPerPixel});
    if (!image)
        return {};
    const Image::Plane& plane = image->planes[0];
    // A file of no pixels still gives an image, of one zero pixel per row.
    if (header.width == 0 || rows == 0)
        std::memset(plane.data, 0, plane.size);
    else if (bytesPerPixel == 4)
        CodecBytes::readOrZero(stream, plane.data, plane.size);
    else
        readPaddedRows(stream, plane, bytesPerPixel);
    if (bytesPerPixel != 3)
        makeOpaqueWithoutAlpha(plane);
    if (header.height < 0)
        ImageEditor::flipVertical(image);
    return image;
}

} // namespace vesk
