/*
 * Checks Font, which lays out text over a FontSheet. The tests cover measuring width and height,
 * word wrapping, character limits, scale, line spacing, kerning, bracketed colour codes, alpha,
 * tabs and line feeds, and a font with no sheet. The fixture builds a synthetic sheet on a 16 x 16
 * white image, so each cell is one texel and a glyph listed with width 0 becomes a white square
 * one font size wide. font() sizes it to 10 points. printAt draws inside one GUI scene with the
 * pen moved by a matrix, and the tests read window pixels back.
 */
#include "corvane/gui/Font.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "corvane/gui/GUIDraw.h"
#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/image/Image.h"
#include "cpr/src/Mat.h"
#include "support/FakePrograms.h"
#include "support/GUITest.h"
#include "support/TempFolder.h"

namespace {

using corvane_test::encodedByte;
using vesk::Font;
using vesk::FontSheet;
using vesk::SmartReference;

using Bytes = std::array<uint8_t, 4>;

// The glyph widths of the synthetic sheet: on a 16 x 16 image a cell is one
// texel, so a glyph listed with width w is w + 1 lines wide.
const char sIni[] = "synthetic sheet\n"
                    "97=0\n"   // a: 1
                    "98=0\n"   // b: 1
                    "32=0\n"   // space: 1
                    "9=0\n"    // tab: 1
                    "200=2\n"; // a code above 127: 3

class FontGL : public corvane_test::GUITest
{
protected:
    void SetUp() override
    {
        GUITest::SetUp();
        const std::string path = mFolder.file("synthetic.ini");
        corvane_test::writeWholeFile(path, sIni);
        const SmartReference<vesk::Image> image = vesk::Image::create(vesk::ImageDesc(16, 16, 0));
        // An all-0xFF image makes every glyph opaque white.
        std::memset(image->getPlane(0, 0)->data, 0xFF, image->getPlane(0, 0)->size);
        mSheet = FontSheet::create(path.c_str(), vesk::TextureResource::create(cpr::TextureDesc(), image, 0), 0);
        ASSERT_TRUE(mSheet);
    }

    void TearDown() override
    {
        vesk::Resource::clearCache(FontSheet::sType);
        GUITest::TearDown();
    }

    // A font of 10 points over the synthetic sheet: glyph a is a white
    // 10 x 10 square.
    Font font() const
    {
        Font f(1);
        EXPECT_TRUE(f.open(mSheet));
        EXPECT_FLOAT_EQ(f.getSize(), 1.0f) << "the size is the sheet's cell height";
        f.setSize(10);
        return f;
    }

    // Prints with the pen at (x, y) inside one GUI scene.
    static void printAt(const Font& f, float x, float y, const char* text)
    {
        vesk::GUIDraw::beginScene();
        cpr::Mat::push();
        // Elements 12 and 13 carry x and y, translating the pen.
        const float move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
        cpr::Mat::load(move);
        f.print("%s", text);
        // Popping restores the matrix, so a later print starts from an untranslated pen.
        cpr::Mat::pop();
        vesk::GUIDraw::endScene();
    }

    corvane_test::TempFolder mFolder;
    SmartReference<FontSheet> mSheet;
};

TEST_F(FontGL, MeasuringAndWrapping)
{
    // At size 10, a, b, space and tab are 10 wide and code 200 is 30. Tabs stop at the next
    // multiple of 20 past the pen, as 0 to 20, 10 to 20 and 20 to 40 show. Bracket codes measure
    // 0, a trailing [ is ignored, and [ followed by a letter is consumed.
    const struct
    {
        const char* text;
        float wrapWidth;
        const char* wrapped;
        float width;
        float height;
    } cases[] = {
        {"", 0, "", 0, 10},
        {"a", 0, "a", 10, 10},
        {"ab", 0, "ab", 20, 10},
        {"\t", 0, "\t", 20, 10},
        {"a\tb", 0, "a\tb", 30, 10},
        {"ab\tb", 0, "ab\tb", 50, 10},
        {"\xC8", 0, "\xC8", 30, 10},
        {"\xFF", 0, "\xFF", 10, 10}, // not listed: the default glyph, one line wide
        {"a\nbb", 0, "a\nbb", 20, 20},
        {"[3aa]", 0, "[3aa]", 20, 10},
        {"a[", 0, "a[", 10, 10},
        {"[b", 0, "[b", 0, 10},
        // The second word would reach the wrap width: the space breaks.
        {"aaa bbb", 65, "aaa\nbbb", 30, 20},
        {"aaa bbb", 80, "aaa bbb", 70, 10},
        {"[3aaa bbb]", 65, "[3aaa\nbbb]", 30, 20},
        {"aa bb cc", 45, "aa\nbb\ncc", 20, 30},
        {"a\tbbbb", 45, "a\nbbbb", 40, 20},
        // A word longer than the width stays whole.
        {"aaaaaaaa", 30, "aaaaaaaa", 80, 10},
    };
    // Wrapping turns the breaking space or tab into a line feed. "aaa bbb" at 65 breaks because 30
    // + 10 + 30 = 70. "a\tbbbb" at 45 breaks at the tab, since bbbb would end at 60.
    for (const auto& c : cases) {
        Font f = font();
        f.setWrapWidth(c.wrapWidth);
        std::string wrapped = c.text;
        f.wrap(wrapped.data());
        EXPECT_EQ(wrapped, c.wrapped) << c.text;
        float width = -1, height = -1;
        // The unwrapped text is measured, so the expected sizes show that measuring applies the
        // wrap width itself.
        ASSERT_TRUE(f.getStringBounds(width, height, c.text, Font::sNoLimit)) << c.text;
        EXPECT_FLOAT_EQ(width, c.width) << c.text;
        EXPECT_FLOAT_EQ(height, c.height) << c.text;
        EXPECT_FLOAT_EQ(f.getStringWidth(c.text, Font::sNoLimit), c.width) << c.text;
    }
}

TEST_F(FontGL, LimitsScaleSpacingAndKerningShapeTheMeasure)
{
    Font f = font();
    // A limit of 2 counts only the first two glyphs: 20.
    EXPECT_FLOAT_EQ(f.getStringWidth("aaa", 2), 20);
    f.setCharLimit(1);
    // The font's own character limit also caps the measure.
    EXPECT_FLOAT_EQ(f.getStringWidth("aaa", Font::sNoLimit), 10);
    f.setCharLimit(Font::sNoLimit);
    f.setScale(2);
    EXPECT_FLOAT_EQ(f.getStringWidth("aa", Font::sNoLimit), 40);
    f.setScale(1);
    f.setLineSpacing(1.5f);
    float width = 0, height = 0;
    f.calcStringBounds(width, height, "a\na", Font::sNoLimit);
    // Two lines at spacing 1.5: 10 + 1.5 x 10 = 25.
    EXPECT_FLOAT_EQ(height, 25);
    // The trailing kerning of a line is not counted.
    f.setKerningMultiplier(-0.1f);
    // A multiplier of -0.1 at size 10 pulls the second glyph in by 1 point: 10 + 10 - 1 = 19.
    EXPECT_FLOAT_EQ(f.getStringWidth("aa", Font::sNoLimit), 19);
}

TEST_F(FontGL, ColourCodesSwitchTheColourAndAreNotDrawn)
{
    Font f = font();
    // With the pen at x 10, the blue a covers 10 to 20, the white a 20 to 30, and nothing lies
    // past 30.
    printAt(f, 10, 10, "[3a]a");
    const float* blue = Font::sTextColors[3];
    // Pixel bytes run blue, green, red, alpha, hence the crossed channel indices.
    const Bytes coded = pixel(15, 15);
    EXPECT_NEAR(coded[0], encodedByte(blue[2]), 1);
    EXPECT_NEAR(coded[1], encodedByte(blue[1]), 1);
    EXPECT_NEAR(coded[2], encodedByte(blue[0]), 1);
    EXPECT_EQ(pixel(25, 15), (Bytes{255, 255, 255, 255})) << "] returns to the font's colour";
    EXPECT_EQ(pixel(35, 15), sBackground);

    // "[" and a letter draw nothing; a "[" at the end draws nothing.
    printAt(f, 10, 40, "[ba[");
    EXPECT_EQ(pixel(15, 45), (Bytes{255, 255, 255, 255}));
    EXPECT_EQ(pixel(25, 45), sBackground);
}

TEST_F(FontGL, ACodesAlphaFollowsTheFontsAlphaSoCodeNineHidesText)
{
    Font f = font();
    printAt(f, 10, 10, "[9a");
    EXPECT_EQ(pixel(15, 15), sBackground) << "code 9 is invisible, not added white";

    f.setAlpha(0.5f);
    printAt(f, 30, 10, "[7a");
    const float* red = Font::sTextColors[7];
    // The background byte goes through the linear lookup, so the expected blend is formed in
    // linear space and then encoded.
    const float background = vesk::ColorSpace::sLinearColorLUT[sBackground[0]];
    const Bytes half = pixel(35, 15);
    // At alpha 0.5 the code's red mixes half and half with the background.
    EXPECT_NEAR(half[2], encodedByte(red[0] * 0.5f + background * 0.5f), 1);
    EXPECT_NEAR(half[1], encodedByte(red[1] * 0.5f + background * 0.5f), 1);
}

TEST_F(FontGL, TabsLineFeedsAndLimitsMoveThePen)
{
    Font f = font();
    printAt(f, 0, 40, "a\ta\na");
    // Pen at (0, 40): a covers 0 to 10, the tab moves to 20, and a covers 20 to 30.
    EXPECT_EQ(pixel(5, 45), (Bytes{255, 255, 255, 255}));
    EXPECT_EQ(pixel(15, 45), sBackground) << "the tab skips to 2 lines";
    EXPECT_EQ(pixel(25, 45), (Bytes{255, 255, 255, 255}));
    EXPECT_EQ(pixel(5, 35), (Bytes{255, 255, 255, 255})) << "the line feed goes one line down";
    f.setCharLimit(1);
    // With a limit of 1, only the first a prints.
    printAt(f, 0, 10, "aa");
    EXPECT_EQ(pixel(5, 15), (Bytes{255, 255, 255, 255}));
    EXPECT_EQ(pixel(15, 15), sBackground);
}

TEST_F(FontGL, AFontWithoutSheetNeitherDrawsNorMeasures)
{
    Font f(10);
    // Opening a null sheet fails and leaves the font unable to draw.
    EXPECT_FALSE(f.open(SmartReference<FontSheet>()));
    printAt(f, 10, 10, "aaa");
    EXPECT_EQ(pixel(15, 15), sBackground);
    // Width and height are preset to 7 to show that a failed call leaves them untouched.
    float width = 7, height = 7;
    EXPECT_FALSE(f.getStringBounds(width, height, "aaa", Font::sNoLimit));
    EXPECT_FLOAT_EQ(width, 7);
    EXPECT_FLOAT_EQ(f.getStringWidth("aaa", Font::sNoLimit), 0);
    Font sheeted = font();
    // Null text fails even when the font has a sheet.
    EXPECT_FALSE(sheeted.getStringBounds(width, height, nullptr, Font::sNoLimit));
}

TEST_F(FontGL, TheControlFontSetsGlyphsOnePointCloserThanTheirQuads)
{
    Font f(100);
    ASSERT_TRUE(f.open(FontSheet::create("data/gui/font/segoeUI9.ini", "data/gui/font/segoeUI9.tga", 0)));
    EXPECT_FLOAT_EQ(f.getSize(), 16);
    // At size 16, a multiplier of -1/16 gives a kerning of one point.
    f.setKerningMultiplier(-1.0f / f.getSize());
    // Glyph widths are in cell units, so multiplying by 16 gives points.
    const float a = f.getSheet()->getGlyph('a').getWidth() * 16;
    const float b = f.getSheet()->getGlyph('b').getWidth() * 16;
    // Each glyph advances by its width; the last one's extra column counts.
    EXPECT_FLOAT_EQ(f.getStringWidth("ab", Font::sNoLimit), a + b - 1);
    const Font copy = f;
    // A copy shares the sheet and keeps the kerning.
    EXPECT_EQ(copy.getSheet(), f.getSheet());
    EXPECT_FLOAT_EQ(copy.getKerning(), -1.0f / 16);
}

} // namespace
