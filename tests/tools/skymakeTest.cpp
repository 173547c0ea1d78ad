/*
 * Tests the skymake tool by running it as a child process and reading back what it writes. The
 * first case builds each named procedural sky into a temporary folder and requires the result to
 * match its checked-in file under data/sky byte for byte. The second writes a 64x32 gradient
 * image, turns it into a sky, and checks that the output starts with "CVSky" and contains
 * "ReflImg" and "BackImg". It then expects status 1 for a missing input and 2 for an unknown
 * procedural name or a lone argument, and requires that those runs leave the earlier sky file
 * unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/image/ImageSampler.h"
#include "cpr/src/PixelFormat.h"
#include "support/ChildProcess.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"

namespace {

const std::string sSkymake = std::string(CORVANE_TOOLS_DIR) + "/skymake";
const std::string sSkySources = std::string(CORVANE_SOURCE_DIR) + "/data/sky/";

} // namespace

TEST(skymake, RebuildsTheDataSkiesByteForByte)
{
    struct Case
    {
        const char* name;
        const char* checkedIn;
    };
    // Checked-in paths are relative to sSkySources, and some lie under other/.
    const Case cases[] = {{"garage", "Garage.cvsky"},     {"preview", "other/preview.cvsky"},
                          {"blank", "other/blank.cvsky"}, {"studio", "Studio.cvsky"},
                          {"overcast", "Overcast.cvsky"}, {"sunset", "Sunset.cvsky"}};
    const corvane_test::TempFolder folder;
    for (const Case& test : cases) {
        const std::string made = folder.file(std::string(test.name) + ".cvsky");
        // ASSERT ends the case at the first failed build, and the streamed name shows which one
        // failed.
        ASSERT_EQ(corvane_test::ChildProcess::run({sSkymake, "--procedural", test.name, made}), 0) << test.name;
        const std::string bytes = corvane_test::readWholeFile(made);
        // An empty build is reported on its own, apart from the byte comparison.
        EXPECT_FALSE(bytes.empty()) << test.name;
        EXPECT_EQ(bytes, corvane_test::readWholeFile(sSkySources + test.checkedIn))
            << test.name << " differs from the checked-in file";
    }
}

TEST(skymake, BuildsASkyFromAnImageAndRefusesWhatItCannotUse)
{
    const corvane_test::TempFolder folder;
    const std::string picture = folder.file("panorama.png");
    const vesk::SmartReference<vesk::Image> image =
        vesk::Image::create(vesk::ImageDesc(64, 32, cpr::PIXEL_FORMAT_BGRA8));
    const vesk::ImageSampler sampler(image, false, 0, 0);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            // Red runs from 0 to 63/64 along x and green from 0 to 31/32 along y, so neighbouring
            // pixels differ.
            const float rgba[4] = {x / 64.0f, y / 32.0f, 0.5f, 1.0f};
            sampler.write(x, y, rgba);
        }
    ASSERT_TRUE(vesk::ImageLoader::writeFile(image, picture.c_str()));
    const std::string sky = folder.file("panorama.cvsky");
    ASSERT_EQ(corvane_test::ChildProcess::run({sSkymake, picture, sky}), 0);
    const std::string bytes = corvane_test::readWholeFile(sky);
    EXPECT_EQ(bytes.compare(0, 5, "CVSky"), 0);
    EXPECT_NE(bytes.find("ReflImg"), std::string::npos);
    EXPECT_NE(bytes.find("BackImg"), std::string::npos);

    EXPECT_EQ(corvane_test::ChildProcess::run({sSkymake, folder.file("missing.png"), sky}), 1);
    EXPECT_EQ(corvane_test::ChildProcess::run({sSkymake, "--procedural", "meadow", sky}), 2);
    EXPECT_EQ(corvane_test::ChildProcess::run({sSkymake, sky}), 2);
    // All three failing runs name the same sky path, so equal bytes show that none of them wrote
    // to it or removed it.
    EXPECT_EQ(corvane_test::readWholeFile(sky), bytes);
}
