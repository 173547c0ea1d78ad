#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/Text.h"
#include "support/GUITest.h"

using vesk::AutoWindow;
using vesk::GUIRect;
using vesk::SmartReference;
using vesk::Text;

namespace {

using Pixel = std::array<uint8_t, 4>;

int difference(const Pixel& a, const Pixel& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

} // namespace

// Windows and labels as a person sees them, drawn through the GUI tree into
// the fixture's 96 x 64 frame buffer.
class WindowDrawTest : public corvane_test::GUITest
{
protected:
    void TearDown() override
    {
        vesk::GUI::reset();
        GUITest::TearDown();
    }

    // A panel at (8, 12)-(80, 60) with one row: a label, a stretch space
    // and another label.
    SmartReference<AutoWindow> drawPanel(const char* title)
    {
        SmartReference<AutoWindow> panel = new AutoWindow(title);
        panel->addElement(new Text("Hi"));
        panel->addStretchSpace();
        panel->addElement(new Text("Yo"));
        panel->setBounds(GUIRect(8, 12, 80, 60));
        vesk::GUI::setRoot(panel);
        vesk::GUI::draw();
        return panel;
    }

    // Whether any pixel of the rectangle differs clearly from the colour.
    static bool anyDiffers(int x0, int y0, int x1, int y1, const Pixel& color)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (difference(pixel(x, y), color) > 60)
                    return true;
        return false;
    }
};

TEST_F(WindowDrawTest, ATitledPanelShowsFrameTitleBarShadowAndItsLabels)
{
    SmartReference<AutoWindow> panel = drawPanel("Title");
    const int titleHeight = static_cast<int>(panel->getTitleBarHeight());
    ASSERT_GT(titleHeight, 0);
    const Pixel body = pixel(44, 16);
    EXPECT_GT(difference(body, sBackground), 10) << "the frame's centre is not drawn";
    // The title bar is not the body.
    EXPECT_GT(difference(pixel(60, 60 - titleHeight / 2), body), 10);
    // The shadow darkens the background below and right of the frame only.
    EXPECT_LT(pixel(82, 30)[1], sBackground[1]);
    EXPECT_LT(pixel(40, 10)[1], sBackground[1]);
    EXPECT_EQ(pixel(4, 30), sBackground);
    EXPECT_EQ(pixel(40, 62), sBackground);
    // The labels sit in the first row, left and right of the stretch space.
    const SmartReference<vesk::Control> left = panel->getChild(0);
    const SmartReference<vesk::Control> right = panel->getChild(2);
    const int rowBottom = static_cast<int>(12 + left->getBounds().getY0());
    const int rowTop = static_cast<int>(12 + left->getBounds().getY1());
    EXPECT_TRUE(anyDiffers(14, rowBottom, 14 + static_cast<int>(left->getBounds().getWidth()), rowTop, body));
    EXPECT_FALSE(anyDiffers(40, rowBottom, 50, rowTop, body)) << "the stretch space draws nothing";
    EXPECT_TRUE(anyDiffers(static_cast<int>(8 + right->getBounds().getX0()), rowBottom,
                           static_cast<int>(8 + right->getBounds().getX1()), rowTop, body));
    EXPECT_EQ(static_cast<int>(right->getBounds().getX1()), 72 - 6 + 0) << "the right label ends at the margin";
}

TEST_F(WindowDrawTest, AnUntitledPanelHasNeitherTitleBarNorShadow)
{
    drawPanel(nullptr);
    const Pixel body = pixel(44, 40);
    EXPECT_GT(difference(body, sBackground), 10);
    EXPECT_LE(difference(pixel(44, 56), body), 10) << "no title bar";
    EXPECT_EQ(pixel(82, 30), sBackground);
    EXPECT_EQ(pixel(40, 10), sBackground);
}
