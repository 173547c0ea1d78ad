/*
 * Builds the tables that turn one stored pixel, or a row of pixels, into red, green, blue and
 * alpha floats, and picks from them per format. Each pixel function copies the stored channels
 * into a local array with memcpy, so the pixel address needs no alignment. It then converts each
 * channel to float and fills the channels the format lacks. The sRGB table wraps the plain
 * functions with a decode step. The row tables are built from the pixel tables by
 * PixelRowTable::make over RowReader. The constructor indexes one pair of tables by format.
 */
#include "corvane/platform/image/ImageReader.h"

#include <cstring>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/HalfFloat.h"
#include "corvane/platform/image/PackedPixelLayout.h"
#include "corvane/platform/image/PixelRowTable.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

using Function = ImageReader::Function;

// Constexpr, so the table can be computed before any reader runs; for example entry 128 holds 128
// / 255, about 0.50196.
constexpr std::array<float, 256> makeInt8ToFloat()
{
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = i / 255.0f;
    return table;
}

// Channels a format lacks read as green and blue 0, alpha 1.
template <typename T, int Channels>
void loadChannels(const void* pixel, T (&values)[Channels], float* out)
{
    // The defaults are written before the caller's loop fills out[0] to out[Channels - 1]. A
    // one-channel 8-bit value of 255 therefore reads as 1, 0, 0, 1. Every caller writes out[0], so
    // it needs no default.
    std::memcpy(values, pixel, sizeof values);
    out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
}

// Colour bytes through the given table (plain or sRGB-decoding), alpha
// always plainly.
template <const std::array<float, 256>& Colour>
void readBGRA8(const void* pixel, float* out)
{
    // Bytes are stored blue, green, red, alpha, so red comes from byte 2.
    const uint8_t* bytes = static_cast<const uint8_t*>(pixel);
    out[0] = Colour[bytes[2]];
    out[1] = Colour[bytes[1]];
    out[2] = Colour[bytes[0]];
    out[3] = ImageReader::Int8ToFloat[bytes[3]];
}

// For example, two channels holding bytes 255 and 0 read as 1, 0, 0, 1.
template <int Channels>
void readUnorm8(const void* pixel, float* out)
{
    uint8_t values[Channels];
    loadChannels(pixel, values, out);
    for (int i = 0; i < Channels; ++i)
        out[i] = ImageReader::Int8ToFloat[values[i]];
}

// A true division: a multiply by the reciprocal would break the exact round
// trip of some values.
template <int Channels>
void readUnorm16(const void* pixel, float* out)
{
    // 65535 reads as exactly 1.0, and 32768 as about 0.500008.
    uint16_t values[Channels];
    loadChannels(pixel, values, out);
    for (int i = 0; i < Channels; ++i)
        out[i] = values[i] / 65535.0f;
}

template <int Channels>
void readHalf(const void* pixel, float* out)
{
    uint16_t values[Channels];
    loadChannels(pixel, values, out);
    // Each 16-bit value is taken as the bits of a half float.
    for (int i = 0; i < Channels; ++i)
        out[i] = HalfFloat::fromHalf(values[i]);
}

template <int Channels>
void readFloat(const void* pixel, float* out)
{
    float values[Channels];
    loadChannels(pixel, values, out);
    // The floats are copied unchanged; only the missing channels get defaults.
    std::memcpy(out, values, sizeof values);
}

template <typename Word, const PackedPixelLayout& Layout>
void readPacked(const void* pixel, float* out)
{
    // Each channel masks its field at Layout.shift[i] by Layout.maximum(i) and divides by that
    // maximum. For a field whose maximum is 31, a stored 16 reads as 16 / 31, about 0.516.
    Word word;
    std::memcpy(&word, pixel, sizeof word);
    for (int i = 0; i < 4; ++i)
        out[i] = ((word >> Layout.shift[i]) & Layout.maximum(i)) / static_cast<float>(Layout.maximum(i));
}

void readPackedFloat(const void* pixel, float* out)
{
    uint32_t word;
    std::memcpy(&word, pixel, sizeof word);
    HalfFloat::toFloat(word, out);
    // Alpha is forced to 1 after toFloat, whatever toFloat left there.
    out[3] = 1.0f;
}

template <Function Plain>
void readDecoded(const void* pixel, float* out)
{
    // The plain read comes first, then decoding happens in place on the same four floats.
    Plain(pixel, out);
    ColorSpace::sRGBToLinear(out, out);
}

// Slot order must follow the pixel format numbering, and the same slots must stay null in both
// tables. A null slot leaves convert null, which ImageSampler::isUsable rejects.
constexpr std::array<Function, 26> sPlainReaders = {
    readBGRA8<ImageReader::Int8ToFloat>, readUnorm16<4>, readHalf<4>, readFloat<4>,
    readPacked<uint16_t, sLayoutRGB5_A1>, readPacked<uint32_t, sLayoutRGB10_A2>,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    readUnorm8<1>, readUnorm16<1>, readUnorm8<2>, readHalf<1>, readHalf<2>, readFloat<1>, readFloat<2>,
    readPackedFloat,
    nullptr, nullptr, nullptr, nullptr, nullptr,
};

// The packed float format is never stored as sRGB: its slot reads plainly.
constexpr std::array<Function, 26> sDecodingReaders = {
    readBGRA8<ColorSpace::sLinearColorLUT>, readDecoded<readUnorm16<4>>, readDecoded<readHalf<4>>, readDecoded<readFloat<4>>,
    readDecoded<readPacked<uint16_t, sLayoutRGB5_A1>>, readDecoded<readPacked<uint32_t, sLayoutRGB10_A2>>,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    readDecoded<readUnorm8<1>>, readDecoded<readUnorm16<1>>, readDecoded<readUnorm8<2>>,
    readDecoded<readHalf<1>>, readDecoded<readHalf<2>>, readDecoded<readFloat<1>>, readDecoded<readFloat<2>>,
    readPackedFloat,
    nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Bytes is the stride between stored pixels; the output always advances four floats per pixel.
template <auto Read, uint32_t Bytes>
struct RowReader
{
    static void run(const void* pixels, float* out, uint32_t count)
    {
        const uint8_t* pixel = static_cast<const uint8_t*>(pixels);
        for (uint32_t i = 0; i < count; ++i, pixel += Bytes, out += 4)
            Read(pixel, out);
    }
};

// Four halves a pixel: one flat run of halves through the lookup table, the
// hot path of float mip chains.
template <>
struct RowReader<readHalf<4>, 8>
{
    static void run(const void* pixels, float* out, uint32_t count)
    {
        const std::array<float, 65536>& table = HalfFloat::getFloatTable();
        const uint8_t* half = static_cast<const uint8_t*>(pixels);
        // The float count is computed in 64 bits, so a row of more than a billion pixels does not
        // wrap the bound. Each half's 16 bits index the 65536-entry table directly.
        for (uint64_t i = 0; i < uint64_t(count) * 4; ++i, half += 2) {
            uint16_t value;
            std::memcpy(&value, half, sizeof value);
            out[i] = table[value];
        }
    }
};

// Instantiates one row function per slot of the given pixel table, so the row and pixel tables
// keep the same slot order.
template <const std::array<Function, 26>& Table>
constexpr std::array<ImageReader::RowFunction, 26> makeRowReaders()
{
    return PixelRowTable::make<RowReader, ImageReader::RowFunction, Table>(std::make_index_sequence<26>());
}

} // namespace

// These tables are static and set once; the constructor only copies two entries out of them.
const std::array<float, 256> ImageReader::Int8ToFloat = makeInt8ToFloat();
const std::array<Function, 26> ImageReader::functions = sPlainReaders;
const std::array<Function, 26> ImageReader::functions_sRGB = sDecodingReaders;
const std::array<ImageReader::RowFunction, 26> ImageReader::rowFunctions =
    makeRowReaders<sPlainReaders>();
const std::array<ImageReader::RowFunction, 26> ImageReader::rowFunctions_sRGB =
    makeRowReaders<sDecodingReaders>();

// The sRGB flag picks the table pair, and one index feeds both, so convert and convertRow come
// from the same slot. A format at or past PIXEL_FORMAT_COUNT keeps both null.
ImageReader::ImageReader(uint8_t format, bool sRGB)
{
    if (format < cpr::PIXEL_FORMAT_COUNT) {
        convert = (sRGB ? functions_sRGB : functions)[format];
        convertRow = (sRGB ? rowFunctions_sRGB : rowFunctions)[format];
    }
}

} // namespace vesk
