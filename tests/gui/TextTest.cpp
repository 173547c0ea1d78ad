/*
 * Checks that a Text label asks for exactly the width the font measures for its string and one
 * font line of height per text line, never asking to stretch, and that wrapping to a narrower
 * bounds width makes the autosized label taller.
 */
#include <gtest/gtest.h>

#include "corvane/gui/Text.h"
#include "support/GUIFrameTest.h"

using vesk::SmartReference;
using vesk::Text;

class TextTest : public corvane_test::GUIFrameTest
{
};

TEST_F(TextTest, ALabelWantsTheSizeOfItsText)
{
    // An empty label gives the font's line height, the unit that every expected height below is a
    // multiple of.
    SmartReference<Text> empty = new Text("");
    const float line = empty->getFont().getSize();
    ASSERT_TRUE(empty->getFont().getSheet()) << "the default font sheet did not load";
    const struct {
        const char* label;
        float lines;
    } cases[] = {{"", 1}, {"Roughness", 1}, {"two\nlines", 2}, {"100% [3blue]", 1}};
    for (const auto& entry : cases) {
        SmartReference<Text> label = new Text(entry.label);
        // The outputs start at values the label must overwrite, so a getDesiredSize that leaves
        // any of them alone fails.
        float width = -1, height = -1;
        bool stretchWidth = true, stretchHeight = true;
        label->getDesiredSize(width, height, stretchWidth, stretchHeight);
        EXPECT_EQ(width, label->getFont().getStringWidth(entry.label, vesk::Font::sNoLimit)) << entry.label;
        EXPECT_EQ(height, line * entry.lines) << entry.label;
        EXPECT_FALSE(stretchWidth);
        EXPECT_FALSE(stretchHeight);
        // Only the empty string may measure zero width.
        EXPECT_EQ(*entry.label == 0, width == 0.0f) << entry.label;
    }
}

TEST_F(TextTest, WrappingToTheBoundsWidthMakesMoreLines)
{
    SmartReference<Text> label = new Text("a label long enough to wrap");
    label->autoSize();
    const float oneLine = label->getBounds().getHeight();
    // The width is halved before wrapToWidth so the wrap has a narrower bounds to fit, and
    // autoSize runs after it so the height is measured from the wrapped lines.
    label->getBounds().setWidth(label->getBounds().getWidth() / 2);
    label->wrapToWidth();
    label->autoSize();
    EXPECT_GT(label->getBounds().getHeight(), oneLine);
}
