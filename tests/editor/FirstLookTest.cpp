#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/app/MainMenu.h"
#include "corvane/editor/widgets/MaterialPalette.h"
#include "corvane/editor/app/MaterialWindow.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/MenuBar.h"
#include "corvane/gui/TabSelector.h"
#include "corvane/gui/Menu.h"
#include "support/EditorHarnessTest.h"
#include "support/FakePrograms.h"

using corvane_test::EditorHarness;
using corvane_test::readWholeFile;

namespace {

class FirstLook : public corvane_test::EditorHarnessTest
{
protected:
    // True when the window point lies inside the 1280 x 800 window.
    static bool inWindow(const std::array<int, 2>& point)
    {
        return point[0] >= 0 && point[0] < EditorHarness::sWidth && point[1] >= 0 && point[1] < EditorHarness::sHeight;
    }

    // A control's bounds in window points: left, bottom, right, top.
    static std::array<float, 4> windowRect(const vesk::Control& control)
    {
        std::array<float, 4> rect = {control.getBounds().getX0(), control.getBounds().getY0(),
                                     control.getBounds().getX1(), control.getBounds().getY1()};
        if (const vesk::SmartReference<vesk::Control> parent = control.getParent()) {
            parent->makeWorldSpace(rect[0], rect[1]);
            parent->makeWorldSpace(rect[2], rect[3]);
        }
        return rect;
    }

    // True when the whole control lies inside the window.
    static bool inWindow(const vesk::Control& control)
    {
        const std::array<float, 4> rect = windowRect(control);
        return rect[0] >= 0.0f && rect[1] >= 0.0f && rect[2] <= float(EditorHarness::sWidth) &&
               rect[3] <= float(EditorHarness::sHeight);
    }

    // The names of the material presets the program ships.
    static std::vector<std::string> presets()
    {
        std::vector<std::string> names;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("data/mat")) {
            if (entry.path().extension() == ".cvmat")
                names.push_back(entry.path().stem().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A first start at the window shell's size: a new scene that looks finished.
TEST_F(FirstLook, ANewSceneLooksFinishedAtTheShellsSize)
{
    EditorHarness& harness = start({}, EditorHarness::USER_FRESH_HOME);
    harness.frames(3);

    // The defaults are written for the next start, the captures going to the
    // home folder (a fresh home has no desktop folder).
    const std::string prefs = readWholeFile(harness.userFolder() + "/prefs.txt");
    EXPECT_EQ(prefs, "autoTextureReload 1\r\nupdateCheck 1\r\ndefaultWatermark 0\r\ndefaultTangentMethod 0\r\n"
                     "outputDirectory " +
                         harness.homeFolder() + "\r\n");

    for (const std::string& line : harness.log().lines()) {
        EXPECT_EQ(line.find("cannot load GUI skin"), std::string::npos) << line;
        EXPECT_EQ(line.find("CPR ERROR"), std::string::npos) << line;
    }

    EXPECT_EQ(harness.window().title(), "Veskarin Corvane 2.04");

    for (const char* name : {"Scene", "Sky", "Main Camera"})
        EXPECT_TRUE(inWindow(harness.rowPoint(name))) << name;
    EXPECT_TRUE(inWindow(harness.pointOf("No Selection")));

    // Nothing cut off: the menu bar with every title cell, and the tabs at
    // no less than the width they ask for.
    const vesk::MenuBar& bar = *harness.editor().mMainMenu->getMenuBar();
    EXPECT_TRUE(inWindow(bar));
    EXPECT_GT(bar.getMenuCount(), 0);
    for (int i = 0; i < bar.getMenuCount(); ++i) {
        const vesk::MenuBar::MenuRef& ref = *bar.getMenuRef(i);
        EXPECT_GT(ref.width, 0.0f) << i;
        EXPECT_LE(ref.x + ref.width, bar.getBounds().getWidth()) << i;
    }
    const vesk::TabSelector& tabs = *harness.editor().mTabSelector;
    EXPECT_TRUE(inWindow(tabs));
    float width = 0.0f;
    float height = 0.0f;
    bool stretchWidth = false;
    bool stretchHeight = false;
    tabs.getDesiredSize(width, height, stretchWidth, stretchHeight);
    EXPECT_GE(tabs.getBounds().getWidth(), width);
    EXPECT_GE(tabs.getBounds().getHeight(), height);

    // The palette holds "Default"; its list offers the presets.
    vesk::MaterialWindow& materials = *harness.editor().mMaterialWindow;
    std::vector<std::string> entries;
    for (const auto& entry : materials.getPalette()->getEntries())
        entries.push_back(entry->mName);
    EXPECT_EQ(entries, std::vector<std::string>{"Default"});
    const vesk::Menu& menu = *materials.getFileMenu()->getMenu();
    std::vector<std::string> offered;
    for (int i = 0; i < menu.getItemCount(); ++i)
        offered.push_back(menu.getItem(i)->text);
    std::sort(offered.begin(), offered.end());
    for (const std::string& preset : presets())
        EXPECT_TRUE(std::binary_search(offered.begin(), offered.end(), preset)) << preset;

    // The viewport shows the sky, not one flat colour.
    const std::array<float, 4> area = windowRect(*harness.editor().mViewport);
    const float left = area[0];
    const float bottom = area[1];
    const float right = area[2];
    const float top = area[3];
    ASSERT_GT(right - left, 100.0f);
    ASSERT_GT(top - bottom, 100.0f);
    std::set<std::array<uint8_t, 4>> colours;
    for (int step = 1; step < 8; ++step) {
        for (int across = 1; across < 8; ++across) {
            const int x = static_cast<int>(left + (right - left) * float(across) / 8.0f);
            const int y = static_cast<int>(bottom + (top - bottom) * float(step) / 8.0f);
            colours.insert(harness.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 4u);
}

} // namespace
