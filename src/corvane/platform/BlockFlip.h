#pragma once

#include <cstdint>

namespace vesk {

// The pixel rows inside blocks of the block-compressed formats BC1 to BC5.
// A vertical flip of such data moves whole rows of 4 x 4 blocks and then
// reverses the pixel rows inside every block; this is the second half.
// (BC6H and BC7 keep their rows in mode-dependent places and cannot be
// flipped this way.)
class BlockFlip
{
public:
    // True for BC1 to BC5.
    static bool canFlip(uint8_t format);
    // Bytes of one block of BC1 to BC5.
    static uint32_t getBlockBytes(uint8_t format);
    // Reverses the first `rows` pixel rows (1 to 4) inside each block of
    // `bytes` bytes of blocks; a level under 4 texels high uses only its
    // first rows, so only those reverse.
    static void reverseRowsInBlocks(uint8_t* blocks, uint64_t bytes, uint8_t format, unsigned rows);
};

} // namespace vesk
