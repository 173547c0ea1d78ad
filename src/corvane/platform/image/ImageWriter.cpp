/*
 * Builds the tables that store four floats as one pixel, or a row of pixels, of a format, and
 * picks from them per format. Each writer narrows the floats to local values and copies them out
 * with memcpy, so the pixel address needs no alignment. The sRGB table wraps writers that round to
 * nearest with an encode step. The row tables come from the pixel tables through
 * PixelRowTable::make over RowWriter, slot for slot. The constructor indexes one pair of tables by
 * format.
 */
#include "corvane/platform/image/ImageWriter.h"

#include <cstring>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/HalfFloat.h"
#include "corvane/platform/image/PackedPixelLayout.h"
#include "corvane/platform/image/PixelRowTable.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

using Function = ImageWriter::Function;

// How the colour channels are narrowed to integers. Plain writers truncate,
// so that an unchanged pixel reads and writes back to the same integer.
// Encoded sRGB values land just below or above the integer they stand for
// (linear 1 encodes to 0.99999994), so those are rounded to the nearest;
// alpha is not encoded and always truncates.
enum Narrowing { NARROW_TRUNCATE, NARROW_NEAREST };

// The rule of every normalised integer: negative values and NaN give 0, values
// of 1 and above the maximum, the rest the single-precision product, narrowed
// as the channel (0-2 colour, 3 alpha) asks.
template <Narrowing Narrow>
inline uint32_t toUnorm(float value, uint32_t maximum, int channel)
{
    // The comparison sends NaN and negatives to 0. The !(value < 1) test also sends +infinity to
    // the maximum exactly.
    value = value > 0.0f ? value : 0.0f;
    if (!(value < 1.0f))
        return maximum;
    const float scaled = value * static_cast<float>(maximum);
    // 0.5 scales to 127.5 for an 8-bit channel, which truncates to 127 and rounds to 128. Linear 1
    // encoded as 0.99999994 scales to 254.99998, which rounds to 255; truncation would give 254.
    return static_cast<uint32_t>(Narrow == NARROW_NEAREST && channel < 3 ? scaled + 0.5f : scaled);
}

template <Narrowing Narrow>
void writeBGRA8(const float* in, void* pixel)
{
    // Stored blue, green, red, alpha, the same order the reader expects.
    const uint8_t bytes[4] = {static_cast<uint8_t>(toUnorm<Narrow>(in[2], 255, 2)),
                              static_cast<uint8_t>(toUnorm<Narrow>(in[1], 255, 1)),
                              static_cast<uint8_t>(toUnorm<Narrow>(in[0], 255, 0)),
                              static_cast<uint8_t>(toUnorm<Narrow>(in[3], 255, 3))};
    std::memcpy(pixel, bytes, sizeof bytes);
}

template <typename T, int Channels, Narrowing Narrow>
void writeUnorm(const float* in, void* pixel)
{
    T values[Channels];
    for (int i = 0; i < Channels; ++i)
        values[i] = static_cast<T>(toUnorm<Narrow>(in[i], static_cast<T>(~T(0)), i));
    std::memcpy(pixel, values, sizeof values);
}

template <int Channels>
void writeHalf(const float* in, void* pixel)
{
    uint16_t values[Channels];
    for (int i = 0; i < Channels; ++i)
        values[i] = HalfFloat::toHalf(in[i]);
    std::memcpy(pixel, values, sizeof values);
}

template <int Channels>
void writeFloat(const float* in, void* pixel)
{
    std::memcpy(pixel, in, Channels * sizeof(float));
}

template <typename Word, const PackedPixelLayout& Layout, Narrowing Narrow>
void writePacked(const float* in, void* pixel)
{
    // The word is built in 32 bits and then narrowed to Word. Each field is at most
    // Layout.maximum(i) before its shift.
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word |= toUnorm<Narrow>(in[i], Layout.maximum(i), i) << Layout.shift[i];
    const Word stored = static_cast<Word>(word);
    std::memcpy(pixel, &stored, sizeof stored);
}

void writePackedFloat(const float* in, void* pixel)
{
    // HalfFloat::toPacked takes the whole four-float input and returns the 32-bit word.
    const uint32_t word = HalfFloat::toPacked(in);
    std::memcpy(pixel, &word, sizeof word);
}

template <Function Plain>
void writeEncoded(const float* in, void* pixel)
{
    float encoded[4];
    // Encoding works on a copy, so the caller's floats are left unchanged. Alpha is copied back
    // unencoded.
    ColorSpace::linearTosRGB(encoded, in);
    encoded[3] = in[3];
    Plain(encoded, pixel);
}

// Slot order must match the reader tables, so a format reads and writes through the same slot
// number. Null slots leave convert null.
constexpr std::array<Function, 26> sPlainWriters = {
    writeBGRA8<NARROW_TRUNCATE>, writeUnorm<uint16_t, 4, NARROW_TRUNCATE>, writeHalf<4>, writeFloat<4>,
    writePacked<uint16_t, sLayoutRGB5_A1, NARROW_TRUNCATE>,
    writePacked<uint32_t, sLayoutRGB10_A2, NARROW_TRUNCATE>,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    writeUnorm<uint8_t, 1, NARROW_TRUNCATE>, writeUnorm<uint16_t, 1, NARROW_TRUNCATE>,
    writeUnorm<uint8_t, 2, NARROW_TRUNCATE>,
    writeHalf<1>, writeHalf<2>, writeFloat<1>, writeFloat<2>,
    writePackedFloat,
    nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Every non-null slot encodes before writing; the integer ones narrow to nearest.
constexpr std::array<Function, 26> sEncodingWriters = {
    writeEncoded<writeBGRA8<NARROW_NEAREST>>, writeEncoded<writeUnorm<uint16_t, 4, NARROW_NEAREST>>,
    writeEncoded<writeHalf<4>>, writeEncoded<writeFloat<4>>,
    writeEncoded<writePacked<uint16_t, sLayoutRGB5_A1, NARROW_NEAREST>>,
    writeEncoded<writePacked<uint32_t, sLayoutRGB10_A2, NARROW_NEAREST>>,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    writeEncoded<writeUnorm<uint8_t, 1, NARROW_NEAREST>>, writeEncoded<writeUnorm<uint16_t, 1, NARROW_NEAREST>>,
    writeEncoded<writeUnorm<uint8_t, 2, NARROW_NEAREST>>,
    writeEncoded<writeHalf<1>>, writeEncoded<writeHalf<2>>, writeEncoded<writeFloat<1>>, writeEncoded<writeFloat<2>>,
    writeEncoded<writePackedFloat>,
    nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Bytes is the stride between stored pixels; the input advances four floats per pixel.
template <auto Write, uint32_t Bytes>
struct RowWriter
{
    static void run(const float* in, void* pixels, uint32_t count)
    {
        uint8_t* pixel = static_cast<uint8_t*>(pixels);
        for (uint32_t i = 0; i < count; ++i, pixel += Bytes, in += 4)
            Write(in, pixel);
    }
};

// Instantiates one row function per slot of the given pixel table, in the same order.
template <const std::array<Function, 26>& Table>
constexpr std::array<ImageWriter::RowFunction, 26> makeRowWriters()
{
    return PixelRowTable::make<RowWriter, ImageWriter::RowFunction, Table>(std::make_index_sequence<26>());
}

} // namespace

const std::array<Function, 26> ImageWriter::functions = sPlainWriters;
const std::array<Function, 26> ImageWriter::functions_sRGB = sEncodingWriters;
const std::array<ImageWriter::RowFunction, 26> ImageWriter::rowFunctions =
    makeRowWriters<sPlainWriters>();
const std::array<ImageWriter::RowFunction, 26> ImageWriter::rowFunctions_sRGB =
    makeRowWriters<sEncodingWriters>();

// The sRGB flag picks the table pair, and one index feeds both, so convert and convertRow come
// from the same slot. A format at or past PIXEL_FORMAT_COUNT keeps both null.
ImageWriter::ImageWriter(uint8_t format, bool sRGB)
{
    if (format < cpr::PIXEL_FORMAT_COUNT) {
        convert = (sRGB ? functions_sRGB : functions)[format];
        convertRow = (sRGB ? rowFunctions_sRGB : rowFunctions)[format];
    }
}

} // namespace vesk
