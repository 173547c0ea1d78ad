#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "corvane/platform/image/ImageLoader.h"
#include "support/ChildProcess.h"
#include "support/ImageFiles.h"
#include "support/TempFolder.h"

namespace {

using corvane_test::bytesAt;

// The gallery's screenshot: the window stands on a dark backdrop with its
// title bar above a mid-grey panel, and its skins and text are drawn.
TEST(gui_demo, ScreenshotWritesTheGallery)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("gallery.png");
    ASSERT_EQ(corvane_test::ChildProcess::run({std::string(CORVANE_TOOLS_DIR) + "/gui_demo", "--screenshot", path}),
              0);
    const vesk::SmartReference<vesk::Image> picture = vesk::ImageLoader::readFile(path.c_str());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->desc.width, 1380u);
    ASSERT_EQ(picture->desc.height, 1000u);
    const std::vector<int> backdrop = bytesAt(picture, 4, 4);
    const std::vector<int> panel = bytesAt(picture, 24, 26);
    EXPECT_LT(backdrop[0], 60) << "a dark backdrop";
    EXPECT_GT(panel[0], 80) << "a mid-grey panel";
    EXPECT_LT(panel[0], 140);
    EXPECT_EQ(panel[3], 255);
    // The colour picker's hue strip shows the whole hue circle: some pixel
    // of the picture is strongly red and another strongly green.
    bool red = false, green = false;
    for (uint32_t y = 0; y < picture->desc.height; ++y)
        for (uint32_t x = 0; x < picture->desc.width; x += 2) {
            const std::vector<int> p = bytesAt(picture, x, y);
            red = red || (p[2] > 200 && p[1] < 60 && p[0] < 60);
            green = green || (p[1] > 200 && p[2] < 60 && p[0] < 60);
        }
    EXPECT_TRUE(red && green);

    // The live auto-layout window at the bottom right, its top at y 200: a
    // title bar lighter than the panel above it, and a row of labels under
    // it, "Centred" pushed to the middle by two stretch spaces.
    const std::vector<int> titleBar = bytesAt(picture, 650, 195);
    const std::vector<int> above = bytesAt(picture, 650, 215);
    EXPECT_GT(titleBar[1], above[1] + 8);
    uint32_t left = 820, right = 0;
    for (uint32_t x = 540; x < 780; ++x)
        for (uint32_t y = 142; y < 158; ++y)
            if (bytesAt(picture, x, y)[1] < 70) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right) << "no label in the second row";
    EXPECT_NEAR((left + right) / 2.0, 532 + 250 / 2.0, 6.0);
}

} // namespace

// The window's live loop advances the application clock: the left button
// held on the long list's down arrow for half a second scrolls it on, at the
// arrow's speed, instead of by one step at most.
TEST(gui_demo, AScrollArrowHeldInTheLiveLoopScrollsForAsLongAsItIsHeld)
{
    corvane_test::ChildProcess demo({std::string(CORVANE_TOOLS_DIR) + "/gui_demo", "--hold-scroll-arrow", "0.5"});
    ASSERT_TRUE(demo.started());
    std::string line;
    for (int i = 0; i < 200 && line.rfind("scrolled ", 0) != 0; ++i)
        line = demo.readLine();
    EXPECT_EQ(demo.wait(), 0);
    ASSERT_EQ(line.rfind("scrolled ", 0), 0u) << line;
    EXPECT_GE(std::atof(line.c_str() + 9), 100.0) << line;
}
