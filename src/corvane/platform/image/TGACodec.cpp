#include "corvane/platform/image/TGACodec.h"

#include <algorithm>
#include <memory>
#include <new>

#include "corvane/platform/image/CodecBytes.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/image/TGAHeader.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

const char* const sNotUnderstood = "cannot understand this file";
const char* const sIncompatible = "cannot write TGA file, image is of incompatible pixel format";

// One file pixel of N bytes to B, G, R, A. Widening in place overlaps in
// and out, so every byte is read before any is written.
template <int N>
inline void expandPixel(const uint8_t* in, uint8_t* out)
{
    if constexpr (N == 1) {
        const uint8_t v = in[0];
        out[0] = out[1] = out[2] = v;
        out[3] = 255;
    } else if constexpr (N == 2) {
        // A1R5G5B5; the attribute bit is not alpha to us.
        const uint32_t e = CodecBytes::getLE16(in);
        out[0] = CodecBytes::expand5(e);
        out[1] = CodecBytes::expand5(e >> 5);
        out[2] = CodecBytes::expand5(e >> 10);
        out[3] = 255;
    } else if constexpr (N == 3) {
        const uint8_t b = in[0], g = in[1], r = in[2];
        out[0] = b;
        out[1] = g;
        out[2] = r;
        out[3] = 255;
    } else {
        std::memcpy(out, in, 4);
    }
}

// Pixels of N bytes at the start of data widened in place to four bytes,
// from the last one backwards so that no pixel is overwritten unread.
template <int N>
void expandInPlace(uint8_t* data, uint64_t count)
{
    if constexpr (N < 4) {
        for (uint64_t i = count; i-- > 0;)
            expandPixel<N>(data + i * N, data + i * 4);
    }
}

// Run-length packets from in to out until out holds `pixels` pixels or the
// input ends; a packet cut short by the end of the input adds only its
// whole pixels. Returns the pixels written.
template <int N>
uint64_t decodeRuns(const uint8_t* in, uint64_t size, uint8_t* out, uint64_t pixels)
{
    const uint8_t* end = in + size;
    uint64_t done = 0;
    while (done < pixels && in < end) {
        const uint32_t header = *in++;
        const uint64_t available = uint64_t(end - in) / N;
        if (header & 0x80) {
            if (available == 0)
                break;
            uint8_t pixel[4];
            expandPixel<N>(in, pixel);
            in += N;
            const uint64_t count = std::min<uint64_t>(header - 127, pixels - done);
            for (uint64_t i = 0; i < count; ++i)
                std::memcpy(out + (done + i) * 4, pixel, 4);
            done += count;
            continue;
        }
        const uint64_t present = std::min<uint64_t>(header + 1, available);
        const uint64_t count = std::min(present, pixels - done);
        for (uint64_t i = 0; i < count; ++i)
            expandPixel<N>(in + i * N, out + (done + i) * 4);
        in += present * N;
        done += count;
        if (present <= header)
            break;
    }
    return done;
}

struct PixelDecoder
{
    void (*expandInPlace)(uint8_t* data, uint64_t count);
    uint64_t (*decodeRuns)(const uint8_t* in, uint64_t size, uint8_t* out, uint64_t pixels);
};

// By bytes per file pixel, 1 to 4.
constexpr PixelDecoder sDecoders[4] = {
    {expandInPlace<1>, decodeRuns<1>},
    {expandInPlace<2>, decodeRuns<2>},
    {expandInPlace<3>, decodeRuns<3>},
    {expandInPlace<4>, decodeRuns<4>},
};

uint64_t readUncompressed(Stream& stream, uint32_t bytesPerPixel, uint8_t* out, uint64_t pixels)
{
    const uint64_t got = CodecBytes::readOrZero(stream, out, pixels * bytesPerPixel);
    const uint64_t covered = got / bytesPerPixel;
    sDecoders[bytesPerPixel - 1].expandInPlace(out, covered);
    return covered;
}

uint64_t readRunLength(Stream& stream, uint32_t bytesPerPixel, uint8_t* out, uint64_t pixels)
{
    // The whole rest of the file at once; no image needs more than a packet
    // header and one pixel for each of its pixels.
    const int64_t left = stream.length() - stream.getPosition();
    const uint64_t size = std::min<uint64_t>(left > 0 ? uint64_t(left) : 0, pixels * (bytesPerPixel + 1));
    std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[size]);
    if (!packed) {
        Log::error("cannot allocate %llu bytes for a run-length TGA file", static_cast<unsigned long long>(size));
        return 0;
    }
    const uint64_t got = CodecBytes::readOrZero(stream, packed.get(), size);
    return sDecoders[bytesPerPixel - 1].decodeRuns(packed.get(), got, out, pixels);
}

bool isUnderstood(const TGAHeader& header)
{
    const uint8_t type = header.imageType;
    const uint8_t depth = header.pixelDepth;
    return (type == 2 || type == 3 || type == 10 || type == 11) && header.width != 0 && header.height != 0 &&
           (depth == 8 || depth == 16 || depth == 24 || depth == 32);
}

// RGB5_A1 keeps red at the top and alpha in bit 0; the file wants A1R5G5B5,
// blue at the bottom and alpha in bit 15.
void toA1R5G5B5(const uint8_t* in, uint8_t* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t p = CodecBytes::getLE16(in + i * 2);
        CodecBytes::putLE16(out + i * 2, (p >> 1 & 31) | (p >> 6 & 31) << 5 | (p >> 11 & 31) << 10 | (p & 1) << 15);
    }
}

} // namespace

SmartReference<Image> TGACodec::read(Stream& stream)
{
    if (!stream.valid())
        return {};
    TGAHeader header;
    header.read(stream);
    if (!isUnderstood(header))
        Log::error("%s", sNotUnderstood);
    const uint32_t bytesPerPixel = header.pixelDepth / 8;
    if (header.pixelDepth < 8 || header.pixelDepth >= 40) {
        Log::error("unhandled color component count");
        return {};
    }
    stream.seek(header.idLength);
    if (header.colorMapType == 1)
        stream.seek(int64_t(header.colorMapLength) * ((header.colorMapEntrySize + 7) / 8));

    SmartReference<Image> image =
        ImageLimits::create(ImageDesc(header.width, header.height, cpr::PIXEL_FORMAT_BGRA8), sNotUnderstood);
    if (!image)
        return {};
    const Image::Plane& plane = image->planes[0];
    const uint64_t pixels = uint64_t(plane.width) * plane.height;
    const bool runLength = header.imageType == 10 || header.imageType == 11;
    const uint64_t covered = runLength ? readRunLength(stream, bytesPerPixel, plane.data, pixels)
                                       : readUncompressed(stream, bytesPerPixel, plane.data, pixels);
    std::memset(plane.data + covered * 4, 0, (pixels - covered) * 4);
    if (header.descriptor & TGAHeader::DESCRIPTOR_TOP_FIRST)
        ImageEditor::flipVertical(image);
    return image;
}

bool TGACodec::write(const SmartReference<Image>& image, Stream& stream)
{
    if (!stream.valid() || !image)
        return false;
    const uint8_t format = image->desc.format;
    // The header holds 16-bit sizes: a larger image would be saved wrapped.
    if ((format != cpr::PIXEL_FORMAT_BGRA8 && format != cpr::PIXEL_FORMAT_RGB5_A1 &&
         format != cpr::PIXEL_FORMAT_R8) ||
        image->desc.width > 0xFFFF || image->desc.height > 0xFFFF) {
        Log::error("%s", sIncompatible);
        return false;
    }
    const uint32_t bytesPerPixel = cpr::PixelFormatSizes[format] / 8;
    TGAHeader header;
    header.imageType = bytesPerPixel == 1 ? 3 : 2;
    header.width = uint16_t(image->desc.width);
    header.height = uint16_t(image->desc.height);
    header.pixelDepth = uint8_t(bytesPerPixel * 8);
    // Alpha bits: 8 in BGRA8, 1 in A1R5G5B5; rows bottom-up.
    header.descriptor = format == cpr::PIXEL_FORMAT_BGRA8 ? 8 : format == cpr::PIXEL_FORMAT_RGB5_A1 ? 1 : 0;
    uint8_t bytes[TGAHeader::SIZE];
    header.write(bytes);
    if (!CodecBytes::writeAll(stream, bytes, sizeof(bytes)))
        return false;

    const Image::Plane& plane = image->planes[0];
    const uint64_t rowBytes = uint64_t(plane.width) * bytesPerPixel;
    if (format != cpr::PIXEL_FORMAT_RGB5_A1)
        return CodecBytes::writeAll(stream, plane.data, rowBytes * plane.height);
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes]);
    if (!row)
        return false;
    for (uint32_t y = 0; y < plane.height; ++y) {
        toA1R5G5B5(plane.data + y * rowBytes, row.get(), plane.width);
        if (!CodecBytes::writeAll(stream, row.get(), rowBytes))
            return false;
    }
    return true;
}

} // namespace vesk
