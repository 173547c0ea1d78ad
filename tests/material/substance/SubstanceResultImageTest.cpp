/*
 * Checks that SubstanceResultImage::make turns a SubstanceRenderResult into an Image, and which
 * Image it makes. The pixel format follows from the result's format code, the grey flag and the
 * channel order. The test also covers how values are spread or reordered and put bottom row first,
 * and which results are refused with a null reference. Each case is built by makeResult, and the
 * image's first plane is compared byte for byte through planeBytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "corvane/material/substance/SubstanceResultImage.h"
#include "cpr/src/PixelFormat.h"

using vesk::Image;
using vesk::SmartReference;
using vesk::SubstanceRenderResult;
using vesk::SubstanceResultImage;

namespace {

SubstanceRenderResult makeResult(uint16_t width, uint16_t height, uint8_t format, uint8_t order,
                                 std::vector<uint8_t> data)
{
    SubstanceRenderResult result;
    result.width = width;
    result.height = height;
    result.format = format;
    result.channelOrder = order;
    result.data = std::move(data);
    return result;
}

// Lays out the 16-bit values in the host's own byte order, two bytes each, so they match what the
// image's 16-bit planes hold.
std::vector<uint8_t> words(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

// Copies plane 0 only; every result here has one level and one face.
std::vector<uint8_t> planeBytes(const Image& image)
{
    return std::vector<uint8_t>(image.planes[0].data, image.planes[0].data + image.planes[0].size);
}

} // namespace

// Every result is one pixel wide and two high, top row first, so each case
// also shows the rows turned to bottom first.
TEST(SubstanceResultImage, ChoosesTheFormatAndSpreadsTheValues)
{
    struct Case
    {
        const char* what;
        uint8_t format;
        uint8_t order;
        bool grey;
        std::vector<uint8_t> data;
        uint8_t expectedFormat;
        std::vector<uint8_t> expected;
    };
    // Take the three 8-bit case: the top row is {1, 2, 3} and the bottom row {4, 5, 6}; bottom row
    // first and blue first gives 6, 5, 4, 255, then 3, 2, 1, 255. The RGBA16 cases keep the
    // values' order. Where no alpha is given it is the type's full value, 255 or 65535.
    const Case cases[] = {
        {"one 8-bit value, grey channel", 0x0c, 0, true, {10, 20}, cpr::PIXEL_FORMAT_R8, {20, 10}},
        {"one 16-bit value, grey channel", 0x1c, 0, true, words({1000, 2000}), cpr::PIXEL_FORMAT_R16,
         words({2000, 1000})},
        {"one 8-bit value, colour channel", 0x0c, 0, false, {10, 20}, cpr::PIXEL_FORMAT_BGRA8,
         {20, 20, 20, 255, 10, 10, 10, 255}},
        {"one 16-bit value, colour channel", 0x1c, 0, false, words({1000, 2000}), cpr::PIXEL_FORMAT_RGBA16,
         words({2000, 2000, 2000, 65535, 1000, 1000, 1000, 65535})},
        {"three 8-bit values: red first in, blue first in memory", 0x08, 0, false, {1, 2, 3, 4, 5, 6},
         cpr::PIXEL_FORMAT_BGRA8, {6, 5, 4, 255, 3, 2, 1, 255}},
        {"three 16-bit values", 0x18, 0, true, words({1, 2, 3, 4, 5, 6}), cpr::PIXEL_FORMAT_RGBA16,
         words({4, 5, 6, 65535, 1, 2, 3, 65535})},
        {"four 8-bit values copied", 0x00, 0, false, {1, 2, 3, 4, 5, 6, 7, 8}, cpr::PIXEL_FORMAT_BGRA8,
         {7, 6, 5, 8, 3, 2, 1, 4}},
        {"four 16-bit values in reverse order", 0x10, 0x1b, false, words({1, 2, 3, 4, 5, 6, 7, 8}),
         cpr::PIXEL_FORMAT_RGBA16, words({8, 7, 6, 5, 4, 3, 2, 1})},
        {"four 16-bit values, alpha from red", 0x10, 0x24, false, words({1, 2, 3, 4, 5, 6, 7, 8}),
         cpr::PIXEL_FORMAT_RGBA16, words({5, 6, 7, 5, 1, 2, 3, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the one-value cases the grey flag picks a one-channel format (R8 or R16); without it
        // the value is copied into three colour channels.
        const SmartReference<Image> image = SubstanceResultImage::make(makeResult(1, 2, c.format, c.order, c.data), c.grey);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->desc.format, c.expectedFormat);
        EXPECT_EQ(image->desc.width, 1u);
        EXPECT_EQ(image->desc.height, 2u);
        EXPECT_EQ(planeBytes(*image), c.expected);
    }
}

TEST(SubstanceResultImage, TakesTwoBlockFormats)
{
    // A 4 by 4 result is exactly one block: 8 bytes for BC1, 16 for BC2.
    const std::vector<uint8_t> block1(8, 0x5a);
    const std::vector<uint8_t> block2(16, 0x5a);
    const SmartReference<Image> bc1 = SubstanceResultImage::make(makeResult(4, 4, 0x03, 0, block1), false);
    const SmartReference<Image> bc2 = SubstanceResultImage::make(makeResult(4, 4, 0x0b, 0, block2), false);
    ASSERT_TRUE(bc1);
    ASSERT_TRUE(bc2);
    EXPECT_EQ(bc1->desc.format, cpr::PIXEL_FORMAT_BC1);
    EXPECT_EQ(bc2->desc.format, cpr::PIXEL_FORMAT_BC2);
    // Every byte is the same, so this checks the block's size and content, not its row order.
    EXPECT_EQ(planeBytes(*bc1), block1);
}

TEST(SubstanceResultImage, SkipsWhatItCannotTake)
{
    struct Case
    {
        const char* what;
        uint16_t width;
        uint16_t height;
        uint8_t format;
        bool grey;
        size_t bytes;
    };
    // Each short case is one byte under what its format needs at 2 by 2: 4 bytes (given 3), 8
    // (given 7), 12 (given 11), 16 (given 15) and 32 (given 31). The 4 by 4 BC1 block needs 8
    // (given 7).
    const Case cases[] = {
        {"another block format", 4, 4, 0x0a, false, 16},
        {"no width", 0, 4, 0x00, false, 64},
        {"no height", 4, 0, 0x00, false, 64},
        {"one value short, grey", 2, 2, 0x0c, true, 3},
        {"one value short, 16-bit grey", 2, 2, 0x1c, true, 7},
        {"one value short, spread", 2, 2, 0x0c, false, 3},
        {"three values short", 2, 2, 0x08, false, 11},
        {"a copied plane short", 2, 2, 0x00, false, 15},
        {"a 16-bit plane short", 2, 2, 0x10, false, 31},
        {"a block short", 4, 4, 0x03, false, 7},
        {"no data at all", 64, 64, 0x00, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the count of the data bytes matters here; each byte is 7.
        const SubstanceRenderResult result =
            makeResult(c.width, c.height, c.format, 0, std::vector<uint8_t>(c.bytes, 7));
        EXPECT_FALSE(SubstanceResultImage::make(result, c.grey));
    }
}
