#include "corvane/platform/image/VerticalFlip.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cstring>
#include <vector>

#include "cpr/src/PixelFormat.h"

namespace vesk {
namespace {

// The pixel rows of a block as an independent decoder sees them: R, G, B, A
// of four pixels per row. This decoder knows BC4 and BC5 channels only as
// the alpha of a BC3 block, so each of their words is decoded as that.
std::vector<std::vector<uint8_t>> decodeRows(const uint8_t* block, uint8_t format)
{
    std::vector<std::vector<uint8_t>> rows(4);
    const auto decodeInto = [&rows](const uint8_t* data, int flags) {
        uint8_t rgba[64];
        squish::Decompress(rgba, data, flags);
        for (unsigned y = 0; y < 4; ++y)
            rows[y].insert(rows[y].end(), rgba + y * 16, rgba + y * 16 + 16);
    };
    const int flags[3] = {squish::kDxt1, squish::kDxt3, squish::kDxt5};
    if (format <= cpr::PIXEL_FORMAT_BC3) {
        decodeInto(block, flags[format - cpr::PIXEL_FORMAT_BC1]);
        return rows;
    }
    for (unsigned word = 0; word < (format == cpr::PIXEL_FORMAT_BC5 ? 2u : 1u); ++word) {
        uint8_t asBC3[16] = {};
        std::memcpy(asBC3, block + word * 8, 8);
        decodeInto(asBC3, squish::kDxt5);
    }
    return rows;
}

TEST(VerticalFlip, ReversesTheOrderOfRows)
{
    // Rows longer than the block the exchange goes through, and short ones.
    for (uint64_t rowBytes : {1ull, 3ull, 4096ull, 5000ull, 9000ull}) {
        for (uint64_t rows : {0ull, 1ull, 2ull, 5ull}) {
            std::vector<uint8_t> data(rowBytes * rows);
            for (size_t i = 0; i < data.size(); ++i)
                data[i] = uint8_t(i / rowBytes * 40 + i % 251);
            std::vector<uint8_t> expected;
            for (uint64_t row = rows; row-- > 0;)
                expected.insert(expected.end(), data.begin() + row * rowBytes, data.begin() + (row + 1) * rowBytes);
            VerticalFlip::reverseRows(data.data(), rowBytes, rows);
            EXPECT_EQ(data, expected) << rows << " rows of " << rowBytes;
        }
    }
}

TEST(VerticalFlip, ReversesThePixelRowsOfEveryBlock)
{
    const uint8_t formats[] = {cpr::PIXEL_FORMAT_BC1, cpr::PIXEL_FORMAT_BC2, cpr::PIXEL_FORMAT_BC3,
                               cpr::PIXEL_FORMAT_BC4, cpr::PIXEL_FORMAT_BC5};
    for (uint8_t format : formats) {
        const uint32_t blockBytes = VerticalFlip::getBlockBytes(format);
        ASSERT_EQ(blockBytes, cpr::PixelFormatSizes[format] * 2u);
        std::vector<uint8_t> blocks(blockBytes * 3);
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i] = uint8_t(i * 151 + format * 29 + (i >> 3) * 7);
        for (unsigned rows = 1; rows <= 4; ++rows) {
            std::vector<uint8_t> flipped = blocks;
            VerticalFlip::reverseRowsInBlocks(flipped.data(), flipped.size(), format, rows);
            for (size_t b = 0; b < 3; ++b) {
                const auto before = decodeRows(blocks.data() + b * blockBytes, format);
                const auto after = decodeRows(flipped.data() + b * blockBytes, format);
                for (unsigned y = 0; y < 4; ++y)
                    EXPECT_EQ(after[y], before[y < rows ? rows - 1 - y : y])
                        << cpr::PixelFormatNames[format] << ", " << rows << " rows, block " << b << " row " << y;
            }
            // Twice is the same as never.
            VerticalFlip::reverseRowsInBlocks(flipped.data(), flipped.size(), format, rows);
            EXPECT_EQ(flipped, blocks);
        }
    }
}

// The flip of a run in place gives what reversing the rows and then the
// rows inside the blocks gives, for every format, with even and odd row
// counts, rows of blocks that fill its vectors and rows that end in part of
// one, at addresses off any alignment.
TEST(VerticalFlip, FlippingARunInPlaceIsBothSteps)
{
    const uint8_t formats[] = {cpr::PIXEL_FORMAT_BC1, cpr::PIXEL_FORMAT_BC2, cpr::PIXEL_FORMAT_BC3,
                               cpr::PIXEL_FORMAT_BC4, cpr::PIXEL_FORMAT_BC5, cpr::PIXEL_FORMAT_BC7,
                               cpr::PIXEL_FORMAT_BGRA8};
    for (uint8_t format : formats) {
        for (uint64_t rowBytes : {8ull, 16ull, 24ull, 40ull, 64ull, 200ull, 8192ull}) {
            for (uint64_t rows : {0ull, 1ull, 2ull, 3ull, 6ull}) {
                std::vector<uint8_t> data(rowBytes * rows + 1);
                for (size_t i = 0; i < data.size(); ++i)
                    data[i] = uint8_t(i * 151 + (i >> 3) * 7);
                for (unsigned blockRows : {0u, 1u, 3u, 4u}) {
                    std::vector<uint8_t> expected(data.begin() + 1, data.end());
                    VerticalFlip::reverseRows(expected.data(), rowBytes, rows);
                    VerticalFlip::reverseRowsInBlocks(expected.data(), expected.size(), format, blockRows);
                    std::vector<uint8_t> flipped = data;
                    VerticalFlip::reverseRowsFlippingBlocks(flipped.data() + 1, rowBytes, rows, format, blockRows);
                    EXPECT_EQ(std::vector<uint8_t>(flipped.begin() + 1, flipped.end()), expected)
                        << cpr::PixelFormatNames[format] << ", " << rowBytes << " bytes, " << rows << " rows, "
                        << blockRows << " block rows";
                }
            }
        }
    }
}

TEST(VerticalFlip, OtherFormatsAreLeftAlone)
{
    for (uint8_t format : {cpr::PIXEL_FORMAT_BC6H, cpr::PIXEL_FORMAT_BC7, cpr::PIXEL_FORMAT_BGRA8}) {
        EXPECT_FALSE(VerticalFlip::canFlipBlocks(format));
        EXPECT_EQ(VerticalFlip::getBlockBytes(format), 0u);
        std::vector<uint8_t> bytes(32, 0x5a);
        bytes[3] = 1;
        const std::vector<uint8_t> before = bytes;
        VerticalFlip::reverseRowsInBlocks(bytes.data(), bytes.size(), format, 4);
        EXPECT_EQ(bytes, before);
    }
}

} // namespace
} // namespace vesk
