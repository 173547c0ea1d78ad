#pragma once

#include <cstdint>

namespace vesk {

// The two steps of turning pictures upside down: reversing the order of
// rows, and, in the block-compressed formats BC1 to BC5, whose rows of 4 x 4
// blocks move as whole rows, reversing the pixel rows inside every block.
// (BC6H and BC7 keep their rows in mode-dependent places and cannot be
// flipped this way.)
class VerticalFlip
{
public:
    // Reverses the order of `rows` rows of rowBytes bytes each.
    static void reverseRows(uint8_t* data, uint64_t rowBytes, uint64_t rows);

    // True for BC1 to BC5.
    static bool canFlipBlocks(uint8_t format);
    // Bytes of one block of BC1 to BC5.
    static uint32_t getBlockBytes(uint8_t format);
    // Reverses the first `rows` pixel rows (1 to 4) inside each block of
    // `bytes` bytes of blocks; a level under 4 texels high uses only its
    // first rows, so only those reverse.
    static void reverseRowsInBlocks(uint8_t* blocks, uint64_t bytes, uint8_t format, unsigned rows);
    // reverseRows, then reverseRowsInBlocks over all of them (rows of
    // `blockRows` pixel rows each; 0 for pixel rows): the flip of runs of
    // rows in place. BC1, the commonest format, takes one pass while the run
    // is in the cache.
    static void reverseRowsFlippingBlocks(uint8_t* data, uint64_t rowBytes, uint64_t rows, uint8_t format,
                                          unsigned blockRows);
};

} // namespace vesk
