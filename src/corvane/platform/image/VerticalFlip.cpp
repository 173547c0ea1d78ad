#include "corvane/platform/image/VerticalFlip.h"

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

} // namespace vesk
