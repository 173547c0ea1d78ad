#include "corvane/platform/image/VerticalFlip.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

// Four pixel rows of a compressed block packed in one little-endian 64-bit
// word: rows of `bits` bits each, the first at bit `offset`.
struct BlockRows
{
    uint32_t offset;
    uint32_t bits;
};

// A block's bytes and the rows of each of its (at most two) 64-bit words;
// a word with rows of 0 bits has nothing to reverse.
struct BlockLayout
{
    uint32_t bytes;
    BlockRows words[2];
};

// BC1 to BC5. Colour words keep their endpoints in the low 32 bits and one
// index byte per row above; BC2 alpha has 16-bit rows; BC3, BC4 and BC5
// alpha words keep two endpoint bytes and 12-bit index rows above them.
constexpr BlockLayout sBlockLayouts[5] = {
    {8, {{32, 8}, {0, 0}}},
    {16, {{0, 16}, {32, 8}}},
    {16, {{16, 12}, {32, 8}}},
    {8, {{16, 12}, {0, 0}}},
    {16, {{16, 12}, {16, 12}}},
};

// Reverses the first count of the four rows in a word.
uint64_t reverseWordRows(uint64_t word, BlockRows rows, unsigned count)
{
    const uint64_t mask = (uint64_t(1) << rows.bits) - 1;
    uint64_t result = word;
    for (unsigned row = 0; row < count; ++row) {
        const uint64_t field = (word >> (rows.offset + row * rows.bits)) & mask;
        const unsigned to = rows.offset + (count - 1 - row) * rows.bits;
        result = (result & ~(mask << to)) | field << to;
    }
    return result;
}

// The same for all four rows, with the layout known while compiling so that
// the loop over millions of blocks is a handful of shifts (a byte swap for
// rows of bytes).
template <uint32_t Offset, uint32_t Bits>
inline uint64_t reverseFourRows(uint64_t word)
{
    static_assert(Offset + 4 * Bits <= 64, "four rows fit in the word");
    if constexpr (Bits == 0) {
        return word;
    } else if constexpr (Bits == 8) {
        const uint64_t reversed = __builtin_bswap32(uint32_t(word >> Offset));
        return (word & ~(uint64_t(0xFFFFFFFF) << Offset)) | reversed << Offset;
    } else {
        constexpr uint64_t mask = (uint64_t(1) << Bits) - 1;
        const uint64_t rows = word >> Offset;
        const uint64_t reversed = (rows & mask) << (3 * Bits) | (rows >> Bits & mask) << (2 * Bits) |
                                  (rows >> (2 * Bits) & mask) << Bits | (rows >> (3 * Bits) & mask);
        if constexpr (4 * Bits == 64)
            return reversed;
        else
            return (word & ~(((uint64_t(1) << (4 * Bits)) - 1) << Offset)) | reversed << Offset;
    }
}

template <int Index>
void reverseFourRowsInBlocks(uint8_t* blocks, uint64_t bytes)
{
    constexpr BlockLayout layout = sBlockLayouts[Index];
    for (uint8_t* block = blocks; block + layout.bytes <= blocks + bytes; block += layout.bytes) {
        uint64_t word;
        std::memcpy(&word, block, sizeof word);
        word = reverseFourRows<layout.words[0].offset, layout.words[0].bits>(word);
        std::memcpy(block, &word, sizeof word);
        if constexpr (layout.bytes == 16) {
            std::memcpy(&word, block + 8, sizeof word);
            word = reverseFourRows<layout.words[1].offset, layout.words[1].bits>(word);
            std::memcpy(block + 8, &word, sizeof word);
        }
    }
}

constexpr void (*sReverseFourRows[5])(uint8_t*, uint64_t) = {
    reverseFourRowsInBlocks<0>, reverseFourRowsInBlocks<1>, reverseFourRowsInBlocks<2>,
    reverseFourRowsInBlocks<3>, reverseFourRowsInBlocks<4>,
};

// Two rows of BC1 blocks (or one, when a is b) exchanged, two blocks to a
// vector, the pixel rows inside every block reversed on the way: the four
// index bytes of each (bytes 4 to 7) reverse, which is their two 16-bit
// words exchanged and the bytes of each word exchanged; the endpoint words
// stay. Returns the bytes done; the blocks of a last part vector are left to
// the caller.
uint64_t exchangeFlippingBC1(uint8_t* a, uint8_t* b, uint64_t bytes)
{
    const __m128i indexWords = _mm_set_epi16(-1, -1, 0, 0, -1, -1, 0, 0);
    const auto flip = [indexWords](__m128i blocks) {
        const __m128i exchanged =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(blocks, _MM_SHUFFLE(2, 3, 1, 0)), _MM_SHUFFLE(2, 3, 1, 0));
        const __m128i reversed = _mm_or_si128(_mm_slli_epi16(exchanged, 8), _mm_srli_epi16(exchanged, 8));
        return _mm_or_si128(_mm_and_si128(indexWords, reversed), _mm_andnot_si128(indexWords, blocks));
    };
    uint64_t done = 0;
    for (; done + 16 <= bytes; done += 16) {
        const __m128i fromA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + done));
        const __m128i fromB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + done));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a + done), flip(fromB));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + done), flip(fromA));
    }
    return done;
}

// The same four blocks at a time with one byte shuffle, where the processor
// has one: the pass then runs at the speed of the cache.
__attribute__((target("avx2"))) uint64_t exchangeFlippingBC1AVX2(uint8_t* a, uint8_t* b, uint64_t bytes)
{
    const __m256i order = _mm256_setr_epi8(0, 1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11, 15, 14, 13, 12, 0, 1, 2, 3, 7, 6, 5,
                                           4, 8, 9, 10, 11, 15, 14, 13, 12);
    uint64_t done = 0;
    for (; done + 32 <= bytes; done += 32) {
        const __m256i fromA = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + done));
        const __m256i fromB = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + done));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(a + done), _mm256_shuffle_epi8(fromB, order));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + done), _mm256_shuffle_epi8(fromA, order));
    }
    return done;
}

void exchangeRowsFlippingBC1(uint8_t* a, uint8_t* b, uint64_t bytes)
{
    static const bool sAVX2 = __builtin_cpu_supports("avx2");
    const uint64_t done = sAVX2 ? exchangeFlippingBC1AVX2(a, b, bytes) : exchangeFlippingBC1(a, b, bytes);
    const uint64_t rest = bytes - done;
    if (a != b)
        std::swap_ranges(a + done, a + bytes, b + done);
    reverseFourRowsInBlocks<0>(a + done, rest);
    if (a != b)
        reverseFourRowsInBlocks<0>(b + done, rest);
}

} // namespace

// Rows change places through a small block with whole-block copies, which
// are several times faster than a byte-by-byte exchange.
void VerticalFlip::reverseRows(uint8_t* data, uint64_t rowBytes, uint64_t rows)
{
    uint8_t held[4096];
    for (uint64_t i = 0; i < rows / 2; ++i) {
        uint8_t* a = data + i * rowBytes;
        uint8_t* b = data + (rows - 1 - i) * rowBytes;
        for (uint64_t done = 0; done < rowBytes; done += sizeof(held)) {
            const size_t n = size_t(std::min<uint64_t>(sizeof(held), rowBytes - done));
            std::memcpy(held, a + done, n);
            std::memcpy(a + done, b + done, n);
            std::memcpy(b + done, held, n);
        }
    }
}

bool VerticalFlip::canFlipBlocks(uint8_t format)
{
    return format >= cpr::PIXEL_FORMAT_BC1 && format <= cpr::PIXEL_FORMAT_BC5;
}

uint32_t VerticalFlip::getBlockBytes(uint8_t format)
{
    return canFlipBlocks(format) ? sBlockLayouts[format - cpr::PIXEL_FORMAT_BC1].bytes : 0;
}

void VerticalFlip::reverseRowsInBlocks(uint8_t* blocks, uint64_t bytes, uint8_t format, unsigned rows)
{
    if (!canFlipBlocks(format) || rows < 2)
        return;
    const unsigned index = format - cpr::PIXEL_FORMAT_BC1;
    if (rows >= 4) {
        sReverseFourRows[index](blocks, bytes);
        return;
    }
    const BlockLayout& layout = sBlockLayouts[index];
    for (uint8_t* block = blocks; block + layout.bytes <= blocks + bytes; block += layout.bytes) {
        for (unsigned w = 0; w < layout.bytes / 8; ++w) {
            uint64_t word;
            std::memcpy(&word, block + 8 * w, sizeof word);
            word = reverseWordRows(word, layout.words[w], rows);
            std::memcpy(block + 8 * w, &word, sizeof word);
        }
    }
}

void VerticalFlip::reverseRowsFlippingBlocks(uint8_t* data, uint64_t rowBytes, uint64_t rows, uint8_t format,
                                             unsigned blockRows)
{
    if (format != cpr::PIXEL_FORMAT_BC1 || blockRows < 4) {
        reverseRows(data, rowBytes, rows);
        reverseRowsInBlocks(data, rowBytes * rows, format, blockRows);
        return;
    }
    for (uint64_t i = 0; i < (rows + 1) / 2; ++i)
        exchangeRowsFlippingBC1(data + i * rowBytes, data + (rows - 1 - i) * rowBytes, rowBytes);
}

} // namespace vesk
