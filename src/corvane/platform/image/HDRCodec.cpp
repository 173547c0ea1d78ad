#include "corvane/platform/image/HDRCodec.h"

#include <cmath>
#include <cstdio>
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

const char* const sInvalid = "invalid hdr file";
const char* const sBadRowSize = "invalid row size found in hdr file (corrupt or otherwise odd file?)";

// The reader goes byte by byte through the header and packet by packet
// through the pixels, so it reads through a window.
constexpr uint32_t READ_AHEAD = 131072;
// Longer header tokens than this are no Radiance header.
constexpr int TOKEN_CAPACITY = 255;

struct Header
{
    float exposure = 1.0f;
    int width = -1;
    int height = -1;
    bool reversed = false;
    bool xyze = false;
};

// Header tokens: runs of characters other than tab, line feed, space and
// '='. Past the end of the input every character reads as a line feed.
class Tokenizer
{
public:
    explicit Tokenizer(BufferedReader& reader) : mReader(reader) {}

    // False when the token outgrows its capacity.
    bool next()
    {
        int c = get();
        while (isSeparator(c) && !mAtEnd)
            c = get();
        int length = 0;
        for (; !isSeparator(c); c = get()) {
            if (length == TOKEN_CAPACITY)
                return false;
            mText[length++] = char(c);
        }
        mText[length] = 0;
        mEndedLine = c == '\n';
        return true;
    }

    // The rest of the current line, its line feed included.
    void skipLine()
    {
        if (!mEndedLine)
            while (get() != '\n') {
            }
        mEndedLine = true;
    }

    const char* text() const { return mText; }
    bool is(const char* a, const char* b) const { return std::strcmp(mText, a) == 0 || std::strcmp(mText, b) == 0; }
    bool atEnd() const { return mAtEnd; }

private:
    static bool isSeparator(int c) { return c == '\t' || c == '\n' || c == ' ' || c == '='; }

    int get()
    {
        uint8_t c = 0;
        if (mReader.read(&c, 1) == 1)
            return c;
        mAtEnd = true;
        return '\n';
    }

    BufferedReader& mReader;
    char mText[TOKEN_CAPACITY + 1] = {};
    bool mEndedLine = false;
    bool mAtEnd = false;
};

// False when a token is too long.
bool readHeader(BufferedReader& reader, Header& header)
{
    Tokenizer tokens(reader);
    while (true) {
        if (!tokens.next())
            return false;
        if (tokens.is("FORMAT", "Format")) {
            if (!tokens.next())
                return false;
            if (std::strcmp(tokens.text(), "32-bit_rle_xyze") == 0)
                header.xyze = true;
        } else if (tokens.is("EXPOSURE", "Exposure")) {
            if (!tokens.next())
                return false;
            std::sscanf(tokens.text(), "%f", &header.exposure);
            if (!(header.exposure > 0.0f))
                header.exposure = 1.0f;
        } else if (tokens.is("+X", "-X")) {
            if (!tokens.next())
                return false;
            std::sscanf(tokens.text(), "%i", &header.width);
        } else if (tokens.is("+Y", "-Y")) {
            header.reversed = tokens.text()[0] == '-';
            if (!tokens.next())
                return false;
            std::sscanf(tokens.text(), "%i", &header.height);
        } else {
            tokens.skipLine();
        }
        if ((header.width > 0 && header.height > 0) || tokens.atEnd())
            return true;
    }
}

// The four components of one scanline, each a run of `width` bytes, read
// from run-length packets.
enum class RowResult { COMPLETE, SHORT, TOO_LONG };

RowResult readComponents(BufferedReader& reader, uint8_t* row, uint32_t width)
{
    uint8_t* const end = row + uint64_t(width) * 4;
    for (uint8_t* component = row; component < end; component += width) {
        uint8_t* out = component;
        uint8_t* const stop = component + width;
        while (out < stop) {
            uint8_t count = 0;
            if (reader.read(&count, 1) != 1) {
                std::memset(out, 0, size_t(end - out));
                return RowResult::SHORT;
            }
            if (count > 128) {
                const uint32_t run = count - 128u;
                uint8_t value = 0;
                if (run > uint64_t(stop - out))
                    return RowResult::TOO_LONG;
                if (reader.read(&value, 1) != 1) {
                    std::memset(out, 0, size_t(end - out));
                    return RowResult::SHORT;
                }
                std::memset(out, value, run);
                out += run;
            } else if (count > 0) {
                if (count > uint64_t(stop - out))
                    return RowResult::TOO_LONG;
                const uint64_t got = CodecBytes::readOrZero(reader, out, count);
                out += count;
                if (got < count) {
                    std::memset(out, 0, size_t(end - out));
                    return RowResult::SHORT;
                }
            }
        }
    }
    return RowResult::COMPLETE;
}

// Writers store scanlines narrower than 8 or wider than 32767 pixels flat,
// since the run-length row header cannot describe them: R, G, B, E bytes
// pixel after pixel. Simple writers store every scanline flat.
bool isStoredFlat(uint32_t width)
{
    return width < 8 || width > 0x7fff;
}

// One flat scanline into the four component runs, from pixel `first` on
// (the pixels before it already in place). EMPTY when the input ended
// before the scanline began.
enum class FlatResult { COMPLETE, SHORT, EMPTY };

FlatResult readFlat(BufferedReader& reader, uint8_t* row, uint32_t width, uint32_t first)
{
    for (uint32_t x = first; x < width; ++x) {
        uint8_t pixel[4];
        const uint64_t got = CodecBytes::readOrZero(reader, pixel, 4);
        if (got == 0 && x == 0)
            return FlatResult::EMPTY;
        for (uint32_t c = 0; c < 4; ++c)
            row[uint64_t(c) * width + x] = pixel[c];
        if (got < 4) {
            for (uint32_t c = 0; c < 4; ++c)
                std::memset(row + uint64_t(c) * width + x + 1, 0, width - x - 1);
            return FlatResult::SHORT;
        }
    }
    return FlatResult::COMPLETE;
}

// One scanline at a width that run-length data can describe; false after
// logging when the data is not what a Radiance file holds. A scanline that
// does not start with the run-length marker (2, 2, then a width below
// 32768) is flat, its first four bytes its first pixel. `ended` tells a
// file that ends before the scanline.
bool readRunLengthRow(BufferedReader& reader, uint8_t* row, uint32_t width, bool& ended, bool& complete)
{
    uint8_t rowHeader[4];
    ended = CodecBytes::readOrZero(reader, rowHeader, 4) < 4;
    if (ended)
        return true;
    if (rowHeader[0] != 2 || rowHeader[1] != 2 || (rowHeader[2] & 0x80) != 0) {
        for (uint32_t c = 0; c < 4; ++c)
            row[uint64_t(c) * width] = rowHeader[c];
        complete = readFlat(reader, row, width, 1) == FlatResult::COMPLETE;
        return true;
    }
    if (CodecBytes::getBE16(rowHeader + 2) != width) {
        Log::error("invalid row header data found in hdr file");
        return false;
    }
    const RowResult result = readComponents(reader, row, width);
    if (result == RowResult::TOO_LONG) {
        Log::error("%s", sBadRowSize);
        return false;
    }
    complete = result == RowResult::COMPLETE;
    return true;
}

struct Tables
{
    float mantissa[256];
    float exponent[256];
};

void convertRow(const uint8_t* row, float* out, uint32_t width, const Tables& tables, bool xyze)
{
    const uint8_t* r = row;
    const uint8_t* g = row + width;
    const uint8_t* b = row + uint64_t(width) * 2;
    const uint8_t* e = row + uint64_t(width) * 3;
    for (uint32_t x = 0; x < width; ++x, out += 4) {
        const float f = tables.exponent[e[x]];
        float c[3] = {tables.mantissa[r[x]] * f, tables.mantissa[g[x]] * f, tables.mantissa[b[x]] * f};
        if (xyze) {
            // XYZ to linear sRGB primaries, D65 white.
            const float xyz[3] = {c[0], c[1], c[2]};
            c[0] = 3.2404542f * xyz[0] - 1.5371385f * xyz[1] - 0.4985314f * xyz[2];
            c[1] = -0.969266f * xyz[0] + 1.8760108f * xyz[1] + 0.041556f * xyz[2];
            c[2] = 0.0556434f * xyz[0] - 0.2040259f * xyz[1] + 1.0572252f * xyz[2];
        }
        out[0] = c[0];
        out[1] = c[1];
        out[2] = c[2];
        out[3] = 1.0f;
    }
}

// Scanlines into the plane's rows; false after logging when the data is
// not what a Radiance file holds. A file that ends early leaves the rows it
// does not reach zero.
bool readPixels(BufferedReader& reader, const Image::Plane& plane, const Header& header)
{
    Tables tables;
    for (int i = 0; i < 256; ++i) {
        tables.mantissa[i] = float(i / 255.0);
        tables.exponent[i] = float(std::ldexp(1.0, i - 128) * header.exposure);
    }
    const uint32_t width = plane.width;
    const uint64_t rowBytes = uint64_t(width) * 16;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[uint64_t(width) * 4]);
    uint32_t y = 0;
    bool complete = true;
    for (; row && y < plane.height && complete; ++y) {
        bool ended = false;
        if (isStoredFlat(width)) {
            const FlatResult result = readFlat(reader, row.get(), width, 0);
            ended = result == FlatResult::EMPTY;
            complete = result == FlatResult::COMPLETE;
        } else if (!readRunLengthRow(reader, row.get(), width, ended, complete)) {
            return false;
        }
        if (ended)
            break;
        const uint32_t target = header.reversed ? plane.height - 1 - y : y;
        convertRow(row.get(), reinterpret_cast<float*>(plane.data + target * rowBytes), width, tables, header.xyze);
    }
    // The rows not reached: the last ones, or the first ones of a reversed file.
    const uint64_t rest = (plane.height - y) * rowBytes;
    std::memset(plane.data + (header.reversed ? 0 : y * rowBytes), 0, rest);
    return true;
}

} // namespace

SmartReference<Image> HDRCodec::read(Stream& stream)
{
    if (!stream.valid())
        return {};
    BufferedReader reader(stream, READ_AHEAD);
    static const char magic[] = "#?RADIANCE\n";
    char start[sizeof(magic) - 1];
    Header header;
    if (CodecBytes::readOrZero(reader, start, sizeof(start)) < sizeof(start) ||
        std::memcmp(start, magic, sizeof(start)) != 0 || !readHeader(reader, header)) {
        Log::error("%s", sInvalid);
        return {};
    }
    char refusal[96];
    std::snprintf(refusal, sizeof(refusal), "invalid dimensions found in hdr file (%i x %i)", header.width,
                  header.height);
    if (header.width <= 0 || header.height <= 0) {
        Log::error("%s", refusal);
        return {};
    }
    const ImageDesc desc(uint32_t(header.width), uint32_t(header.height), cpr::PIXEL_FORMAT_RGBAF32);
    // At best a run-length scanline packs 127 pixels into two bytes of each
    // of the four components.
    const ImageLimits::Expansion expansion =
        isStoredFlat(desc.width) ? ImageLimits::Expansion{1, 4} : ImageLimits::Expansion{127, 8};
    SmartReference<Image> image =
        ImageLimits::createFillable(desc, refusal, stream.length() - reader.getPosition(), expansion);
    if (!image || !readPixels(reader, image->planes[0], header))
        return {};
    return image;
}

} // namespace vesk
