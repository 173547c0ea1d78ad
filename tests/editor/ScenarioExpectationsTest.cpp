/*
 * Checks cut's bounds, a save and load round trip, and the alike thresholds on small synthetic
 * BGRA images. countingWindow gives every byte a known value, so the contents of a cut picture can
 * be checked by arithmetic. The round trip saves to a temporary folder, then overwrites
 * expectations.txt with one malformed line at a time, and each must make load fail.
 */
#include "editor/ScenarioExpectations.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <string>

#include "cpr/src/PixelFormat.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"

using corvane_test::ScenarioExpectations;

namespace {

// A 4 x 3 window whose bytes count up in fives.
vesk::SmartReference<vesk::Image> countingWindow()
{
    const vesk::SmartReference<vesk::Image> window =
        vesk::Image::create(vesk::ImageDesc(4, 3, cpr::PIXEL_FORMAT_BGRA8));
    // 48 bytes; byte i holds 5 * i, at most 235, so it fits in a byte.
    for (uint32_t i = 0; i < 4 * 3 * 4; ++i)
        window->getPlane(0, 0)->data[i] = uint8_t(i * 5);
    return window;
}

TEST(ScenarioExpectations, RegionsThatLeaveTheWindowOrHoldNothingGiveNoPicture)
{
    const vesk::SmartReference<vesk::Image> window = countingWindow();
    // In order: left below zero, right past the width of 4, top past the height of 3, an empty
    // width, and a reversed region.
    const std::array<int, 4> regions[] = {{-1, 0, 2, 2}, {0, 0, 5, 2}, {0, 1, 2, 4}, {2, 2, 2, 3}, {3, 1, 1, 2}};
    for (const std::array<int, 4>& region : regions)
        EXPECT_FALSE(ScenarioExpectations::cut(*window, region))
            << region[0] << " " << region[1] << " " << region[2] << " " << region[3];
}

TEST(ScenarioExpectations, ARecordReadsBackAsSavedAndAMalformedOneFails)
{
    corvane_test::TempFolder folder;
    const std::string scene = folder.file("saved.cvscene");
    corvane_test::writeWholeFile(scene, "scene bytes");
    const vesk::SmartReference<vesk::Image> window = countingWindow();

    ScenarioExpectations record;
    record.mPoints["gizmo"] = {5, 765, 400};
    record.mSteps[0].title = "Veskarin Corvane 2.04  |  start.cvscene";
    record.mSteps[2].look = ScenarioExpectations::lookAt({1, 1, 3, 3}, *window);
    record.mLooks["skyDone"] = ScenarioExpectations::lookAt({0, 0, 4, 1}, *window);
    record.mScenePath = scene;
    const std::string kept = folder.file("kept");
    // save writes into an existing folder, so the folder is made first.
    ASSERT_EQ(mkdir(kept.c_str(), 0755), 0);
    ASSERT_TRUE(record.save(kept));

    ScenarioExpectations loaded;
    ASSERT_TRUE(loaded.load(kept));
    ASSERT_EQ(loaded.mPoints.size(), 1u);
    EXPECT_EQ(loaded.mPoints["gizmo"].step, 5);
    EXPECT_EQ(loaded.mPoints["gizmo"].x, 765);
    EXPECT_EQ(loaded.mPoints["gizmo"].y, 400);
    EXPECT_EQ(loaded.mSteps[0].title, record.mSteps[0].title);
    EXPECT_EQ(loaded.mSteps[2].look.region, (std::array<int, 4>{1, 1, 3, 3}));
    ASSERT_TRUE(loaded.mSteps[2].look.picture);
    const vesk::Image::Plane& picture = *loaded.mSteps[2].look.picture->getPlane(0, 0);
    ASSERT_EQ(picture.width, 2u);
    ASSERT_EQ(picture.height, 2u);
    // Row 1, column 1 of the window, made opaque.
    EXPECT_EQ(picture.data[0], 5 * 20);
    EXPECT_EQ(picture.data[2], 5 * 22);
    EXPECT_EQ(picture.data[3], 255);
    ASSERT_EQ(loaded.mLooks.size(), 1u);
    EXPECT_EQ(loaded.mLooks["skyDone"].region, (std::array<int, 4>{0, 0, 4, 1}));
    ASSERT_TRUE(loaded.mLooks["skyDone"].picture);
    // Byte 4 is the blue of window pixel 0 of row 0's second column, 5 * 4 = 20.
    EXPECT_EQ(loaded.mLooks["skyDone"].picture->getPlane(0, 0)->data[4], 5 * 4);
    EXPECT_EQ(corvane_test::readWholeFile(loaded.mScenePath), "scene bytes");
    // No capture path was set, so none was copied and load finds none.
    EXPECT_EQ(loaded.mCapturePath, "");

    // In order: a missing y, step 10 past the nine steps, step 2 with no step-2.png (only step 3
    // was kept), a look with no picture, a region one number short, and an unknown kind.
    const char* malformed[] = {"point gizmo 5 765\n", "title 10 too late\n", "region 2 0 0 5 5\n", "look menu 0 0 5 5\n",
                               "look skyDone 0 0 4\n", "colour 1 red\n"};
    for (const char* text : malformed) {
        corvane_test::writeWholeFile(kept + "/expectations.txt", text);
        EXPECT_FALSE(loaded.load(kept)) << text;
    }
}

// Two pictures of one look are alike within a few levels on average and a
// few far pixels (a caret, a highlight), never when their sizes differ.
TEST(ScenarioExpectations, PicturesAreAlikeWithinAFewLevelsAndFewFarPixels)
{
    // A shift of 2 keeps the mean within tolerance while 3 exceeds it, two far pixels are the
    // allowed share of 1000 while three exceed it, and a width of 99 mismatches the 100-wide
    // expected picture.
    const struct
    {
        uint8_t shift;
        int farPixels;
        uint32_t width;
        bool alike;
    } cases[] = {
        {0, 0, 100, true}, {2, 0, 100, true},  {3, 0, 100, false},
        {0, 2, 100, true}, {0, 3, 100, false}, {0, 0, 99, false},
    };
    const vesk::SmartReference<vesk::Image> expected =
        vesk::Image::create(vesk::ImageDesc(100, 10, cpr::PIXEL_FORMAT_BGRA8));
    std::memset(expected->getPlane(0, 0)->data, 100, 100 * 10 * 4);
    for (const auto& c : cases) {
        const vesk::SmartReference<vesk::Image> seen =
            vesk::Image::create(vesk::ImageDesc(c.width, 10, cpr::PIXEL_FORMAT_BGRA8));
        uint8_t* data = seen->getPlane(0, 0)->data;
        std::memset(data, 100 + c.shift, size_t(c.width) * 10 * 4);
        for (int i = 0; i < c.farPixels; ++i)
            data[i * 4 * 7 + 1] = 200;
        EXPECT_EQ(ScenarioExpectations::difference(*seen, *expected).alike(), c.alike)
            << int(c.shift) << " " << c.farPixels << " " << c.width;
    }
}

} // namespace
