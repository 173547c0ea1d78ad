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

TEST(gui_skins, RegeneratesTheCheckedInSkinsByteForByte)
{
    const corvane_test::TempFolder gui;
    std::filesystem::create_directory(gui.file("control"));
    std::filesystem::create_directory(gui.file("viewport"));
    ASSERT_EQ(corvane_test::ChildProcess::run({sGuiSkins, gui.path()}), 0);
    EXPECT_EQ(corvane_test::compareWithCheckedIn(gui, sSource + "/data/gui/"), 72);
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
