#include "corvane/platform/image/ImageLimits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpr/src/PixelFormat.h"
#include "support/LogRecorder.h"

namespace vesk {
namespace {

TEST(ImageLimits, SidesAndPixelMemory)
{
    struct Case
    {
        ImageDesc desc;
        bool allowed;
    };
    const Case cases[] = {
        {ImageDesc(32768, 32768, cpr::PIXEL_FORMAT_BGRA8), true},
        {ImageDesc(32769, 1, cpr::PIXEL_FORMAT_BGRA8), false},
        {ImageDesc(1, 32769, cpr::PIXEL_FORMAT_R8), false},
        {ImageDesc(1, 1, cpr::PIXEL_FORMAT_R8, 1, 1, 32769), false},
        {ImageDesc(0, 0, cpr::PIXEL_FORMAT_R8, 1, 1, 0), true},
        // 4 GiB exactly, and the same with its chain or as a cube, beyond.
        {ImageDesc(16384, 16384, cpr::PIXEL_FORMAT_RGBAF32), true},
        {ImageDesc(16384, 16384, cpr::PIXEL_FORMAT_RGBAF32, 0), false},
        {ImageDesc(16384, 16384, cpr::PIXEL_FORMAT_BGRA8, 1, 6), false},
        {ImageDesc(8192, 8192, cpr::PIXEL_FORMAT_RGBAF32, 0, 6), false},
        {ImageDesc(4096, 4096, cpr::PIXEL_FORMAT_RGBAF16, 0, 6), true},
        {ImageDesc(32768, 32768, cpr::PIXEL_FORMAT_BC1, 0), true},
        {ImageDesc(32768, 32768, cpr::PIXEL_FORMAT_RGBAF32, 1, 65535, 32768), false},
        {ImageDesc(1, 1, cpr::PIXEL_FORMAT_COUNT), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageLimits::allows(c.desc), c.allowed)
            << c.desc.width << " x " << c.desc.height << " x " << c.desc.depth << " format " << int(c.desc.format)
            << " levels " << int(c.desc.mipLevels) << " faces " << c.desc.faces;
}

} // namespace
} // namespace vesk

namespace vesk {
namespace {

TEST(ImageLimits, CreateLogsTheReadersRefusal)
{
    corvane_test::LogRecorder log;
    EXPECT_FALSE(ImageLimits::create(ImageDesc(40000, 1, cpr::PIXEL_FORMAT_R8), "no such file here"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"no such file here"});
    log.clear();
    const SmartReference<Image> image = ImageLimits::create(ImageDesc(3, 2, cpr::PIXEL_FORMAT_R8), "unused");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->desc.width, 3u);
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace vesk
