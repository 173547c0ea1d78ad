#include "editor/ScenarioExpectations.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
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
    for (uint32_t i = 0; i < 4 * 3 * 4; ++i)
        window->getPlane(0, 0)->data[i] = uint8_t(i * 5);
    return window;
}

TEST(ScenarioExpectations, RegionsThatLeaveTheWindowOrHoldNothingGiveNoPicture)
{
    const vesk::SmartReference<vesk::Image> window = countingWindow();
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
    record.keepRegion(3, {1, 1, 3, 3}, *window);
    record.mScenePath = scene;
    const std::string kept = folder.file("kept");
    ASSERT_EQ(mkdir(kept.c_str(), 0755), 0);
    ASSERT_TRUE(record.save(kept));

    ScenarioExpectations loaded;
    ASSERT_TRUE(loaded.load(kept));
    ASSERT_EQ(loaded.mPoints.size(), 1u);
    EXPECT_EQ(loaded.mPoints["gizmo"].step, 5);
    EXPECT_EQ(loaded.mPoints["gizmo"].x, 765);
    EXPECT_EQ(loaded.mPoints["gizmo"].y, 400);
    EXPECT_EQ(loaded.mSteps[0].title, record.mSteps[0].title);
    EXPECT_EQ(loaded.mSteps[2].region, (std::array<int, 4>{1, 1, 3, 3}));
    ASSERT_TRUE(loaded.mSteps[2].picture);
    const vesk::Image::Plane& picture = *loaded.mSteps[2].picture->getPlane(0, 0);
    ASSERT_EQ(picture.width, 2u);
    ASSERT_EQ(picture.height, 2u);
    // Row 1, column 1 of the window, made opaque.
    EXPECT_EQ(picture.data[0], 5 * 20);
    EXPECT_EQ(picture.data[2], 5 * 22);
    EXPECT_EQ(picture.data[3], 255);
    EXPECT_EQ(corvane_test::readWholeFile(loaded.mScenePath), "scene bytes");
    EXPECT_EQ(loaded.mCapturePath, "");

    const char* malformed[] = {"point gizmo 5 765\n", "title 10 too late\n", "region 2 0 0 5 5\n", "colour 1 red\n"};
    for (const char* text : malformed) {
        corvane_test::writeWholeFile(kept + "/expectations.txt", text);
        EXPECT_FALSE(loaded.load(kept)) << text;
    }
}

} // namespace
