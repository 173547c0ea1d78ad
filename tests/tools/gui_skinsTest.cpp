#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/platform/image/ImageLoader.h"
#include "support/CheckedInFiles.h"
#include "support/ChildProcess.h"
#include "support/ImageFiles.h"
#include "support/TempFolder.h"
#include "support/ToolRunning.h"

namespace {

const std::string sGuiSkins = std::string(CORVANE_TOOLS_DIR) + "/gui_skins";
using corvane_test::sSource;

using corvane_test::bytesAt;

// The relative luminance of an sRGB colour given as B, G, R bytes.
double luminance(const std::vector<int>& bgr)
{
    const auto linear = [](int byte) {
        const double c = byte / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(bgr[2]) + 0.7152 * linear(bgr[1]) + 0.0722 * linear(bgr[0]);
}

} // namespace

TEST(gui_skins, RegeneratesTheCheckedInSkinsAndIconsByteForByte)
{
    const corvane_test::TempFolder gui;
    const corvane_test::TempFolder icons;
    std::filesystem::create_directory(gui.file("control"));
    std::filesystem::create_directory(gui.file("viewport"));
    for (const char* size : {"48x48", "256x256"})
        std::filesystem::create_directories(icons.file(size) + "/apps");
    ASSERT_EQ(corvane_test::ChildProcess::run({sGuiSkins, gui.path(), icons.path()}), 0);
    EXPECT_EQ(corvane_test::compareWithCheckedIn(gui, sSource + "/data/gui/"), 72);
    EXPECT_EQ(corvane_test::compareWithCheckedIn(icons, sSource + "/data/desktop/hicolor/"), 2);
}

// The program's icon, as a launcher shows it at each size: a square of the
// size, its corners clear, a dark opaque tile, the white capital at its
// left and middle and the blue accent at its top right, in straight colour.
TEST(gui_skins, TheIconIsTheLogosCapitalAndAccentOnADarkTile)
{
    for (const int size : {48, 256}) {
        const std::string side = std::to_string(size);
        const std::string path = sSource + "/data/desktop/hicolor/" + side + "x" + side + "/apps/corvane.png";
        const vesk::SmartReference<vesk::Image> icon = vesk::ImageLoader::readFile(path.c_str());
        ASSERT_TRUE(icon) << path;
        ASSERT_EQ(icon->desc.width, uint32_t(size));
        ASSERT_EQ(icon->desc.height, uint32_t(size));
        // Points on the 256 grid, y down as drawn; the image stores its
        // bottom row first.
        const auto at = [&](int x, int y) { return bytesAt(icon, x * size / 256, size - 1 - y * size / 256); };
        EXPECT_EQ(at(1, 1)[3], 0) << size << ": a clear corner";
        const std::vector<int> tile = at(128, 128);
        EXPECT_EQ(tile[3], 255) << size;
        EXPECT_LT(luminance(tile), 0.05) << size << ": a dark tile inside the capital";
        const std::vector<int> stroke = at(48, 128);
        EXPECT_EQ(stroke[3], 255) << size;
        EXPECT_GT(luminance(stroke), 0.8) << size << ": the capital's white stroke";
        const std::vector<int> accent = at(202, 66);
        EXPECT_GT(accent[0], accent[2] + 80) << size << ": the blue accent";
        // An edge pixel of the tile holds the tile's colour whatever its
        // coverage, as a picture with straight alpha does: read back (the
        // reader premultiplies), its colour is the tile's times its alpha
        // once, not twice.
        for (int x = 0; x < size; ++x) {
            const std::vector<int> edge = bytesAt(icon, x, size / 2);
            if (edge[3] > 0 && edge[3] < 255) {
                EXPECT_NEAR(edge[2], tile[2] * edge[3] / 255.0, 2.0) << size << " at " << x;
            }
        }
    }
}

// The controls' text is black and small: every surface that text is drawn
// on needs a contrast of at least 4.5:1 against it. The surface is the
// middle of each skin (the fill of a nine-slice frame).
TEST(gui_skins, BlackTextOnEveryTextBearingSurfaceReachesFourAndAHalfToOne)
{
    const char* const surfaces[] = {
        "windowframe",        "windowtitlebar", "drawertitlebarframe", "drawertitlebarframeminor",
        "tabselectorbutton",  "tabselectorbuttonpressed", "menubar", "menuframe",
        "menuhighlight",      "button",         "buttonpressed",       "textboxframe",
        "sliderframe",        "scrollframe",
    };
    for (const char* name : surfaces) {
        const std::string path = std::string("data/gui/control/") + name + ".tga";
        const vesk::SmartReference<vesk::Image> skin = vesk::ImageLoader::readFile(path.c_str());
        ASSERT_TRUE(skin) << path;
        const std::vector<int> middle = bytesAt(skin, skin->desc.width / 2, skin->desc.height / 2);
        ASSERT_EQ(middle[3], 255) << name << " is opaque in the middle";
        const double contrast = (luminance(middle) + 0.05) / 0.05;
        EXPECT_GE(contrast, 4.5) << name;
    }
}
