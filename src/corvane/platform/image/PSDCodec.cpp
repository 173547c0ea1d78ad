#include "corvane/platform/image/PSDCodec.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "corvane/platform/core/BufferedReader.h"
#include "corvane/platform/image/CodecBytes.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/core/Log.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

const char* const sInvalid = "PSD file does not appear to be valid, header signature doesn't match";

constexpr uint32_t READ_AHEAD = 16384;
constexpr uint32_t HEADER_SIZE = 26;

// Where file channels 0 to 3 (red, green, blue, alpha) go in an 8-bit BGRA
// pixel; the writer reads them back from the same slots.
constexpr unsigned sBGRASlots[4] = {2, 1, 0, 3};

struct Header
{
    bool psb;
    uint32_t channels;
    uint32_t height;
    uint32_t width;
    uint32_t bits;
};

// Moves the reader on by a length read from the file, at most to the end.
void skip(BufferedReader& reader, Stream& stream, uint64_t length)
{
    const int64_t position = reader.getPosition();
    const int64_t left = std::max<int64_t>(stream.length() - position, 0);
    reader.setPosition(position + int64_t(std::min<uint64_t>(length, uint64_t(left))));
}

uint64_t readLength(BufferedReader& reader, bool wide)
{
    uint8_t bytes[8];
    CodecBytes::readOrZero(reader, bytes, wide ? 8 : 4);
    return wide ? CodecBytes::getBE64(bytes) : CodecBytes::getBE32(bytes);
}

// Values of valueBytes bytes each with their byte order reversed: files
// hold them big-endian, images little-endian. Between a channel row and one
// slot of each pixel, so in and out step by their own strides.
template <uint32_t ValueBytes>
void copyValuesReversed(const uint8_t* in, uint32_t inStride, uint8_t* out, uint32_t outStride, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i, in += inStride, out += outStride)
        for (uint32_t k = 0; k < ValueBytes; ++k)
            out[k] = in[ValueBytes - 1 - k];
}

void copyReversed(const uint8_t* in, uint32_t inStride, uint8_t* out, uint32_t outStride, uint32_t count,
                  uint32_t valueBytes)
{
    if (valueBytes == 1)
        copyValuesReversed<1>(in, inStride, out, outStride, count);
    else if (valueBytes == 2)
        copyValuesReversed<2>(in, inStride, out, outStride, count);
    else
        copyValuesReversed<4>(in, inStride, out, outStride, count);
}

// PackBits packets decoded into as many bytes as asked, packet by packet
// across calls, so that rows of a channel may share a packet. The packed
// bytes come through a window of their own, read from the decoder's own
// place in the stream, so that a packet of a few bytes costs no call on the
// reader and decoders of several channels can take turns on one reader.
// After the end of the input every byte is zero.
class PackBitsDecoder
{
public:
    PackBitsDecoder(BufferedReader& reader, int64_t start)
        : mReader(reader), mWindow(new (std::nothrow) uint8_t[WINDOW]), mNext(start)
    {
        mEnded = !mWindow;
    }

    // n bytes into out, or passed over when out is null.
    void fill(uint8_t* out, uint64_t n)
    {
        while (n > 0) {
            if (mRun > 0) {
                const uint32_t count = uint32_t(std::min<uint64_t>(mRun, n));
                put(out, nullptr, count);
                mRun -= count;
                out = out ? out + count : nullptr;
                n -= count;
            } else if (mLiteral > 0) {
                const uint32_t count = takeLiteral(out, uint32_t(std::min<uint64_t>(mLiteral, n)));
                out = out ? out + count : nullptr;
                n -= count;
            } else if (mEnded) {
                mValue = 0;
                put(out, nullptr, uint32_t(n));
                return;
            } else {
                nextPacket();
            }
        }
    }

    // The bytes of the current packet beyond a channel's end are dropped.
    void finishChannel()
    {
        mRun = 0;
        while (mLiteral > 0 && !mEnded)
            takeLiteral(nullptr, mLiteral);
        mLiteral = 0;
    }

    // Where the next packed byte is in the stream.
    int64_t getPosition() const { return mNext - (mValid - mCursor); }

private:
    static constexpr uint32_t WINDOW = 65536;

    // count copies of in, or of the run's value when in is null; nothing
    // when out is null.
    void put(uint8_t* out, const uint8_t* in, uint32_t count)
    {
        if (out && in)
            std::memcpy(out, in, count);
        else if (out)
            std::memset(out, mValue, count);
    }

    // Up to count literal bytes (to out unless it is null) from the window;
    // at the end of the input the rest of the count reads as zero.
    uint32_t takeLiteral(uint8_t* out, uint32_t count)
    {
        if (mCursor == mValid && !refill()) {
            mValue = 0;
            put(out, nullptr, count);
            return count;
        }
        const uint32_t taken = std::min(count, mValid - mCursor);
        put(out, mWindow.get() + mCursor, taken);
        mCursor += taken;
        mLiteral -= taken;
        return taken;
    }

    // False, ending the data, when the input has nothing more.
    bool next(uint8_t& byte)
    {
        if (mCursor == mValid && !refill())
            return false;
        byte = mWindow[mCursor++];
        return true;
    }

    bool refill()
    {
        mCursor = 0;
        mValid = 0;
        if (!mEnded && mReader.setPosition(mNext))
            mValid = uint32_t(std::max<int64_t>(mReader.read(mWindow.get(), WINDOW), 0));
        mNext += mValid;
        if (mValid == 0)
            end();
        return mValid > 0;
    }

    void nextPacket()
    {
        uint8_t header = 0;
        if (!next(header))
            return;
        if (header < 128)
            mLiteral = header + 1u;
        else if (header > 128 && next(mValue))
            mRun = 257u - header;
    }

    void end()
    {
        mEnded = true;
        mRun = mLiteral = 0;
    }

    BufferedReader& mReader;
    std::unique_ptr<uint8_t[]> mWindow;
    int64_t mNext;
    uint32_t mCursor = 0;
    uint32_t mValid = 0;
    uint32_t mRun = 0;
    uint32_t mLiteral = 0;
    uint8_t mValue = 0;
    bool mEnded = false;
};

// The first min(channels, 4) channel planes, raw or PackBits, into their
// slots: the bytes of a row first, then assembled into values. Values the
// file does not cover are zero.
void readChannels(BufferedReader& reader, const Header& header, bool packBits, const Image::Plane& plane)
{
    const uint32_t valueBytes = header.bits / 8;
    const uint64_t rowBytes = uint64_t(header.width) * valueBytes;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes]);
    if (!row) {
        std::memset(plane.data, 0, plane.size);
        return;
    }
    const unsigned used = std::min(header.channels, 4u);
    const bool bgra = header.bits == 8 && header.channels >= 3;
    PackBitsDecoder decoder(reader, reader.getPosition());
    for (unsigned channel = 0; channel < used; ++channel) {
        const unsigned slot = bgra ? sBGRASlots[channel] : channel;
        // The file's first row is the top one: rows go straight to their
        // place, bottom row first, so the image needs no flip afterwards.
        for (uint32_t y = 0; y < header.height; ++y) {
            uint8_t* out = plane.data + (header.height - 1 - y) * rowBytes * 4 + slot * valueBytes;
            if (packBits)
                decoder.fill(row.get(), rowBytes);
            else
                CodecBytes::readOrZero(reader, row.get(), rowBytes);
            copyReversed(row.get(), valueBytes, out, valueBytes * 4, header.width, valueBytes);
        }
        decoder.finishChannel();
    }
}

// Red, green, blue and alpha rows into B, G, R, A pixels, sixteen at a time.
void interleaveBGRA(const uint8_t* red, const uint8_t* green, const uint8_t* blue, const uint8_t* alpha,
                    uint8_t* out, uint32_t width)
{
    uint32_t x = 0;
    for (; x + 16 <= width; x += 16, out += 64) {
        const auto load = [x](const uint8_t* row) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)); };
        const __m128i b = load(blue), g = load(green), r = load(red), a = load(alpha);
        const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
        const __m128i raLow = _mm_unpacklo_epi8(r, a), raHigh = _mm_unpackhi_epi8(r, a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bgLow, raLow));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(bgLow, raLow));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_unpacklo_epi16(bgHigh, raHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), _mm_unpackhi_epi16(bgHigh, raHigh));
    }
    for (; x < width; ++x, out += 4) {
        out[0] = blue[x];
        out[1] = green[x];
        out[2] = red[x];
        out[3] = alpha[x];
    }
}

// 8-bit PackBits: the channel planes follow one another in the file, so
// each channel's start is found first by passing over the packets before it
// (without writing them); then a decoder per channel decodes one row of it
// at a time into a small buffer, and the rows are interleaved into whole
// pixels once, grey shown in red, green and blue and alpha opaque when the
// file has none. Nothing is left for completePixels. False when there is no
// memory for the buffers.
bool readPackBits8(BufferedReader& reader, const Header& header, const Image::Plane& plane)
{
    const unsigned used = std::min(header.channels, 4u);
    const uint64_t width = header.width;
    std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[width * 5]);
    if (!rows)
        return false;
    std::memset(rows.get() + width * 4, 0xFF, width);
    std::unique_ptr<PackBitsDecoder> decoders[4];
    int64_t start = reader.getPosition();
    for (unsigned channel = 0; channel < used; ++channel) {
        decoders[channel].reset(new (std::nothrow) PackBitsDecoder(reader, start));
        if (!decoders[channel])
            return false;
        if (channel + 1 < used) {
            PackBitsDecoder scan(reader, start);
            scan.fill(nullptr, width * header.height);
            scan.finishChannel();
            start = scan.getPosition();
        }
    }
    // Red, green, blue, alpha: the grey row three times, and the opaque row
    // where the file has no alpha.
    const unsigned sources[2][4] = {{0, 0, 0, 4}, {0, 1, 2, used == 4 ? 3u : 4u}};
    const unsigned* source = sources[used >= 3];
    for (uint32_t y = 0; y < header.height; ++y) {
        for (unsigned channel = 0; channel < used; ++channel)
            decoders[channel]->fill(rows.get() + channel * width, width);
        interleaveBGRA(rows.get() + source[0] * width, rows.get() + source[1] * width,
                       rows.get() + source[2] * width, rows.get() + source[3] * width,
                       plane.data + (header.height - 1 - y) * width * 4, header.width);
    }
    return true;
}

// Grey images show their one channel in red, green and blue; images
// without alpha are opaque (all ones for integers, 1.0 for floats).
template <typename Value>
void completePixels(const Image::Plane& plane, uint32_t channels, Value opaque)
{
    Value* pixel = reinterpret_cast<Value*>(plane.data);
    for (uint64_t i = uint64_t(plane.width) * plane.height; i > 0; --i, pixel += 4) {
        if (channels == 1)
            pixel[1] = pixel[2] = pixel[0];
        pixel[3] = opaque;
    }
}

void completePixels(const Image::Plane& plane, uint32_t channels, uint32_t valueBytes)
{
    if (channels >= 4)
        return;
    if (valueBytes == 1)
        completePixels<uint8_t>(plane, channels, 0xFF);
    else if (valueBytes == 2)
        completePixels<uint16_t>(plane, channels, 0xFFFF);
    else
        completePixels<float>(plane, channels, 1.0f);
}

bool readHeader(BufferedReader& reader, Stream& stream, Header& header, uint32_t& compression)
{
    uint8_t bytes[HEADER_SIZE];
    CodecBytes::readOrZero(reader, bytes, sizeof(bytes));
    if (std::memcmp(bytes, "8BPS", 4) != 0) {
        Log::error("%s", sInvalid);
        return false;
    }
    header.psb = CodecBytes::getBE16(bytes + 4) == 2;
    header.channels = CodecBytes::getBE16(bytes + 12);
    header.height = CodecBytes::getBE32(bytes + 14);
    header.width = CodecBytes::getBE32(bytes + 18);
    header.bits = CodecBytes::getBE16(bytes + 22);
    // Colour-mode data, image resources, then layers and masks.
    skip(reader, stream, readLength(reader, false));
    skip(reader, stream, readLength(reader, false));
    skip(reader, stream, readLength(reader, header.psb));
    uint8_t field[2];
    CodecBytes::readOrZero(reader, field, sizeof(field));
    compression = CodecBytes::getBE16(field);
    return true;
}

uint8_t getFormat(uint32_t bits)
{
    return bits == 8 ? cpr::PIXEL_FORMAT_BGRA8 : bits == 16 ? cpr::PIXEL_FORMAT_RGBA16 : cpr::PIXEL_FORMAT_RGBAF32;
}

} // namespace

SmartReference<Image> PSDCodec::read(Stream& stream)
{
    if (!stream.valid())
        return {};
    BufferedReader reader(stream, READ_AHEAD);
    Header header = {};
    uint32_t compression = 0;
    if (!readHeader(reader, stream, header, compression))
        return {};
    if (compression >= 2) {
        Log::error("this PSD file is either using an unhandled compression type, or was not saved with "
                   "\"Maximize Compatibility\" checked in Photoshop.");
        return {};
    }
    if (header.bits != 8 && header.bits != 16 && header.bits != 32) {
        Log::error("this PSD image has an odd bitsPerChannel value (%i), this program only supports 8, 16, and 32",
                   int(header.bits));
        return {};
    }
    if (header.channels == 0 || header.channels == 2) {
        Log::error("this PSD image has %i channels, and this program only supports 1, 3, or more channel images in "
                   "RGB or grayscale.",
                   int(header.channels));
        return {};
    }
    // At least one sample a pixel; PackBits runs make 128 of two bytes.
    const ImageLimits::Expansion expansion =
        compression == 1 ? ImageLimits::Expansion{128, 2} : ImageLimits::Expansion{1, header.bits / 8};
    SmartReference<Image> image =
        ImageLimits::createFillable(ImageDesc(header.width, header.height, getFormat(header.bits)), sInvalid,
                                    stream.length() - reader.getPosition(), expansion);
    if (!image)
        return {};
    const Image::Plane& plane = image->planes[0];
    // A file of no pixels still gives an image, of zero values.
    if (header.width == 0 || header.height == 0)
        std::memset(plane.data, 0, plane.size);
    const bool packBits = compression == 1;
    // Each row's packed size per file channel: 2 bytes in PSD, 4 in PSB.
    if (packBits)
        skip(reader, stream, uint64_t(header.height) * header.channels * (header.psb ? 4 : 2));
    // (An image of no pixels keeps its one zero pixel, made opaque below.)
    if (packBits && header.bits == 8 && header.width > 0 && header.height > 0) {
        if (!readPackBits8(reader, header, plane)) {
            Log::error("cannot read PSD file, out of memory");
            return {};
        }
        return image;
    }
    readChannels(reader, header, packBits, plane);
    completePixels(plane, header.channels, header.bits / 8);
    return image;
}

namespace {

// Channel planes, top row first, each value big-endian. The compression
// field (raw) comes once before all channels or, for layer channels, before
// each.
bool writePSDChannels(Stream& stream, const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t bits,
                      unsigned channels, bool compressionPerChannel)
{
    const uint32_t valueBytes = bits / 8;
    const uint64_t rowBytes = uint64_t(width) * valueBytes;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes]);
    const uint8_t raw[2] = {0, 0};
    if (!row || (!compressionPerChannel && !CodecBytes::writeAll(stream, raw, 2)))
        return false;
    for (unsigned channel = 0; channel < channels; ++channel) {
        if (compressionPerChannel && !CodecBytes::writeAll(stream, raw, 2))
            return false;
        const unsigned slot = bits == 8 ? sBGRASlots[channel] : channel;
        for (uint32_t y = height; y-- > 0;) {
            copyReversed(pixels + y * rowBytes * 4 + slot * valueBytes, valueBytes * 4, row.get(), valueBytes, width,
                         valueBytes);
            if (!CodecBytes::writeAll(stream, row.get(), rowBytes))
                return false;
        }
    }
    return true;
}

// The layer-and-mask section up to the layer's channel data: one layer
// covering the image with red, green, blue and transparency channels.
constexpr uint32_t LAYER_RECORD_SIZE = 144;

void writeLayerRecord(uint8_t* out, uint32_t width, uint32_t height, uint64_t pixelBytes)
{
    uint8_t* p = out;
    p = CodecBytes::putBE32(p, uint32_t(pixelBytes + 152));
    p = CodecBytes::putBE32(p, uint32_t(pixelBytes + 144));
    p = CodecBytes::putBE16(p, 1);
    for (uint32_t edge : {0u, 0u, height, width})
        p = CodecBytes::putBE32(p, edge);
    p = CodecBytes::putBE16(p, 4);
    // Red, green, blue and the transparency mask (-2), each with its compression field.
    for (uint32_t id : {0u, 1u, 2u, 0xFFFEu}) {
        p = CodecBytes::putBE16(p, id);
        p = CodecBytes::putBE32(p, uint32_t(pixelBytes / 4 + 2));
    }
    std::memcpy(p, "8BIMnorm", 8);
    p += 8;
    // Opacity, clipping, flags, filler.
    const uint8_t blending[4] = {255, 0, 1, 0};
    std::memcpy(p, blending, 4);
    p = CodecBytes::putBE32(p + 4, 76);
    // The layer mask: its rectangle, default colour, flags and padding.
    p = CodecBytes::putBE32(p, 20);
    for (uint32_t edge : {0u, 0u, height, width})
        p = CodecBytes::putBE32(p, edge);
    p = CodecBytes::putBE32(p, 0);
    // Blending ranges: ten of 0-255 twice.
    p = CodecBytes::putBE32(p, 40);
    for (int i = 0; i < 10; ++i)
        p = CodecBytes::putBE32(p, 0x0000FFFF);
    // The name "Image" as a Pascal string padded to 4 bytes.
    const uint8_t name[8] = {5, 'I', 'm', 'a', 'g', 'e', 0, 0};
    std::memcpy(p, name, sizeof(name));
}

} // namespace

bool PSDCodec::write(const SmartReference<Image>& image, Stream& stream, bool transparency)
{
    if (!stream.valid() || !image)
        return false;
    const uint8_t format = image->desc.format;
    if (format != cpr::PIXEL_FORMAT_BGRA8 && format != cpr::PIXEL_FORMAT_RGBA16)
        return false;
    const uint32_t bits = format == cpr::PIXEL_FORMAT_BGRA8 ? 8 : 16;
    const uint32_t width = image->desc.width;
    const uint32_t height = image->desc.height;
    const uint64_t pixelBytes = uint64_t(width) * height * 4 * (bits / 8);
    // The layer section's lengths are 32-bit: a larger layer would be
    // written with wrapped lengths that no reader can follow.
    if (transparency && pixelBytes + 152 > 0xFFFFFFFFu) {
        char size[32];
        std::snprintf(size, sizeof(size), "%u x %u", width, height);
        Log::error("cannot write image %s: too large for PSD", size);
        return false;
    }
    uint8_t header[HEADER_SIZE + 8] = {'8', 'B', 'P', 'S'};
    uint8_t* p = CodecBytes::putBE16(header + 4, 1) + 6;
    p = CodecBytes::putBE16(p, 3);
    p = CodecBytes::putBE32(p, height);
    p = CodecBytes::putBE32(p, width);
    p = CodecBytes::putBE16(p, bits);
    // RGB colour, then no colour-mode data and no image resources.
    CodecBytes::putBE16(p, 3);
    if (!CodecBytes::writeAll(stream, header, sizeof(header)))
        return false;

    const uint8_t* pixels = image->planes[0].data;
    if (transparency) {
        uint8_t layer[LAYER_RECORD_SIZE];
        writeLayerRecord(layer, width, height, pixelBytes);
        const uint8_t noGlobalMask[4] = {};
        if (!CodecBytes::writeAll(stream, layer, sizeof(layer)) ||
            !writePSDChannels(stream, pixels, width, height, bits, 4, true) ||
            !CodecBytes::writeAll(stream, noGlobalMask, sizeof(noGlobalMask)))
            return false;
    } else {
        const uint8_t noLayers[4] = {};
        if (!CodecBytes::writeAll(stream, noLayers, sizeof(noLayers)))
            return false;
    }
    return writePSDChannels(stream, pixels, width, height, bits, 3, false);
}

} // namespace vesk
