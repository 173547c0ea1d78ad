#include "corvane/platform/image/TGACodec.h"

#include <algorithm>
#include <cstring>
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

// How the file stores a pixel.
enum Layout { LAYOUT_GREY, LAYOUT_GREY_ALPHA, LAYOUT_RGB15, LAYOUT_BGR, LAYOUT_BGRA, LAYOUT_COUNT };

constexpr uint32_t sLayoutBytes[LAYOUT_COUNT] = {1, 2, 2, 3, 4};

// One file pixel to B, G, R, A. Widening in place overlaps in and out, so
// every byte is read before any is written.
template <Layout L>
inline void expandPixel(const uint8_t* in, uint8_t* out)
{
    if constexpr (L == LAYOUT_GREY) {
        const uint8_t v = in[0];
        out[0] = out[1] = out[2] = v;
        out[3] = 255;
    } else if constexpr (L == LAYOUT_GREY_ALPHA) {
        const uint8_t v = in[0], a = in[1];
        out[0] = out[1] = out[2] = v;
        out[3] = a;
    } else if constexpr (L == LAYOUT_RGB15) {
        // A1R5G5B5; the attribute bit is not alpha to us.
        const uint32_t e = CodecBytes::getLE16(in);
        out[0] = CodecBytes::expand5(e);
        out[1] = CodecBytes::expand5(e >> 5);
        out[2] = CodecBytes::expand5(e >> 10);
        out[3] = 255;
    } else if constexpr (L == LAYOUT_BGR) {
        const uint8_t b = in[0], g = in[1], r = in[2];
        out[0] = b;
        out[1] = g;
        out[2] = r;
        out[3] = 255;
    } else {
        std::memcpy(out, in, 4);
    }
}

// Pixels at the start of data widened in place to four bytes, from the last
// one backwards so that no pixel is overwritten unread.
template <Layout L>
void expandInPlace(uint8_t* data, uint64_t count)
{
    constexpr uint32_t N = sLayoutBytes[L];
    if constexpr (N < 4) {
        for (uint64_t i = count; i-- > 0;)
            expandPixel<L>(data + i * N, data + i * 4);
    }
}

// Run-length packets from in to out, from pixel `done` on, until out holds
// `pixels` pixels or the input ends; returns the bytes used. Unless this is
// the last of the input, a packet cut by its end is left for the next call;
// in the last, a cut packet adds only its whole pixels.
template <Layout L>
uint64_t decodeRuns(const uint8_t* in, uint64_t size, uint8_t* out, uint64_t pixels, uint64_t& done, bool last)
{
    constexpr uint32_t N = sLayoutBytes[L];
    const uint8_t* const start = in;
    const uint8_t* end = in + size;
    while (done < pixels && in < end) {
        const uint32_t header = *in;
        const uint64_t whole = header & 0x80 ? 1 + N : 1 + uint64_t(header + 1) * N;
        if (!last && uint64_t(end - in) < whole)
            break;
        ++in;
        const uint64_t available = uint64_t(end - in) / N;
        if (header & 0x80) {
            if (available == 0)
                break;
            uint8_t pixel[4];
            expandPixel<L>(in, pixel);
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
            expandPixel<L>(in + i * N, out + (done + i) * 4);
        in += present * N;
        done += count;
        if (present <= header)
            break;
    }
    return uint64_t(in - start);
}

struct PixelDecoder
{
    void (*expandInPlace)(uint8_t* data, uint64_t count);
    uint64_t (*decodeRuns)(const uint8_t* in, uint64_t size, uint8_t* out, uint64_t pixels, uint64_t& done,
                           bool last);
};

constexpr PixelDecoder sDecoders[LAYOUT_COUNT] = {
    {expandInPlace<LAYOUT_GREY>, decodeRuns<LAYOUT_GREY>},
    {expandInPlace<LAYOUT_GREY_ALPHA>, decodeRuns<LAYOUT_GREY_ALPHA>},
    {expandInPlace<LAYOUT_RGB15>, decodeRuns<LAYOUT_RGB15>},
    {expandInPlace<LAYOUT_BGR>, decodeRuns<LAYOUT_BGR>},
    {expandInPlace<LAYOUT_BGRA>, decodeRuns<LAYOUT_BGRA>},
};

// Colour-mapped files: 8-bit indices into a map of 15-, 16-, 24- or 32-bit
// entries, which are stored as the true-colour pixels of those depths.
constexpr uint8_t TYPE_MAPPED = 1;
constexpr uint8_t TYPE_MAPPED_RLE = 9;
constexpr uint8_t TYPE_GREY = 3;
constexpr uint8_t TYPE_GREY_RLE = 11;

bool isMapped(uint8_t type)
{
    return type == TYPE_MAPPED || type == TYPE_MAPPED_RLE;
}

// The layout of a stored colour of this depth (pixels of true-colour files,
// entries of colour maps), by whole bytes (15 bits take two, 33-39 bits
// are read as 32); LAYOUT_COUNT for depths outside 8-39.
Layout colourLayout(uint32_t depth)
{
    constexpr Layout byBytes[4] = {LAYOUT_GREY, LAYOUT_RGB15, LAYOUT_BGR, LAYOUT_BGRA};
    return depth >= 8 && depth < 40 ? byBytes[std::min(depth + 7, 32u) / 8 - 1] : LAYOUT_COUNT;
}

bool isMapEntrySize(uint32_t bits)
{
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// The layout of the file's pixels; LAYOUT_COUNT for a depth the reader
// does not handle. Colour-mapped files store 8-bit indices, read as grey.
Layout pixelLayout(const TGAHeader& header)
{
    if (isMapped(header.imageType))
        return header.colorMapType == 1 && header.pixelDepth == 8 && isMapEntrySize(header.colorMapEntrySize)
                   ? LAYOUT_GREY
                   : LAYOUT_COUNT;
    const bool grey = header.imageType == TYPE_GREY || header.imageType == TYPE_GREY_RLE;
    return grey && header.pixelDepth == 16 ? LAYOUT_GREY_ALPHA : colourLayout(header.pixelDepth);
}

// The colour map as B, G, R, A by pixel index: entry i is index first + i;
// indices the map does not hold are transparent black. The map is read
// whole, its entries beyond index 255 skipped.
void readColourMap(Stream& stream, const TGAHeader& header, uint8_t (&map)[256][4])
{
    std::memset(map, 0, sizeof map);
    const Layout layout = colourLayout(header.colorMapEntrySize);
    const uint32_t bytes = sLayoutBytes[layout];
    for (uint32_t i = 0; i < header.colorMapLength; ++i) {
        uint8_t entry[4];
        CodecBytes::readOrZero(stream, entry, bytes);
        const uint32_t index = header.colorMapFirst + i;
        if (index < 256) {
            sDecoders[layout].expandInPlace(entry, 1);
            std::memcpy(map[index], entry, 4);
        }
    }
}

// Indices, read as grey pixels (index, index, index, 255), to their colours.
void applyColourMap(uint8_t* pixels, uint64_t count, const uint8_t (&map)[256][4])
{
    for (uint8_t* pixel = pixels; count > 0; --count, pixel += 4)
        std::memcpy(pixel, map[pixel[0]], 4);
}

uint64_t readUncompressed(Stream& stream, Layout layout, uint8_t* out, uint64_t pixels)
{
    const uint32_t bytesPerPixel = sLayoutBytes[layout];
    const uint64_t got = CodecBytes::readOrZero(stream, out, pixels * bytesPerPixel);
    const uint64_t covered = got / bytesPerPixel;
    sDecoders[layout].expandInPlace(out, covered);
    return covered;
}

uint64_t readRunLength(Stream& stream, Layout layout, uint8_t* out, uint64_t pixels)
{
    // Packets are decoded from a small window that slides over the stream,
    // so a picture never holds the file's bytes in memory beside its own; a
    // packet cut by the window's end waits at its start for the rest.
    constexpr uint64_t kWindow = 64 * 1024;
    constexpr uint64_t kLongestPacket = 1 + 128 * 4;
    std::unique_ptr<uint8_t[]> window(new (std::nothrow) uint8_t[kWindow + kLongestPacket]);
    if (!window) {
        Log::error("cannot allocate %llu bytes for a run-length TGA file",
                   static_cast<unsigned long long>(kWindow + kLongestPacket));
        return 0;
    }
    uint64_t held = 0;
    uint64_t done = 0;
    while (done < pixels) {
        const int64_t got = stream.read(window.get() + held, int64_t(kWindow));
        const bool last = got <= 0;
        held += last ? 0 : uint64_t(got);
        const uint64_t used = sDecoders[layout].decodeRuns(window.get(), held, out, pixels, done, last);
        if (last)
            break;
        std::memmove(window.get(), window.get() + used, held - used);
        held -= used;
    }
    return done;
}

bool isRunLength(uint8_t type)
{
    return type == TYPE_MAPPED_RLE || type == 10 || type == TYPE_GREY_RLE;
}

bool isUnderstood(const TGAHeader& header)
{
    const uint8_t type = header.imageType;
    const uint8_t depth = header.pixelDepth;
    return (isMapped(type) || type == 2 || type == 3 || type == 10 || type == 11) && header.width != 0 &&
           header.height != 0 && (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32);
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
    const Layout layout = pixelLayout(header);
    if (layout == LAYOUT_COUNT) {
        Log::error("unhandled color component count");
        return {};
    }
    stream.seek(header.idLength);
    uint8_t map[256][4];
    if (isMapped(header.imageType))
        readColourMap(stream, header, map);
    else if (header.colorMapType == 1)
        stream.seek(int64_t(header.colorMapLength) * ((header.colorMapEntrySize + 7) / 8));

    // Run-length data at best: a packet header and one pixel make 128 pixels.
    const uint32_t bytesPerPixel = sLayoutBytes[layout];
    const bool runLength = isRunLength(header.imageType);
    const ImageLimits::Expansion expansion = runLength ? ImageLimits::Expansion{128, 1 + bytesPerPixel}
                                                       : ImageLimits::Expansion{1, bytesPerPixel};
    SmartReference<Image> image =
        ImageLimits::createFillable(ImageDesc(header.width, header.height, cpr::PIXEL_FORMAT_BGRA8), sNotUnderstood,
                                    stream.length() - stream.getPosition(), expansion);
    if (!image)
        return {};
    const Image::Plane& plane = image->planes[0];
    const uint64_t pixels = uint64_t(plane.width) * plane.height;
    const uint64_t covered = runLength ? readRunLength(stream, layout, plane.data, pixels)
                                       : readUncompressed(stream, layout, plane.data, pixels);
    if (isMapped(header.imageType))
        applyColourMap(plane.data, covered, map);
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
