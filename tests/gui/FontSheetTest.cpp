/*
 * Checks FontSheet, which reads glyph widths from an ini file and pairs them with a texture split
 * into 16 x 16 glyph cells. The tests cover glyph rectangles, texel coordinates, insets, tolerance
 * of malformed lines, caching by ini path and the shipped sheet. Synthetic sheets use an all-white
 * texture from sheetTexture and ini text written to a temporary file. Each file gets a fresh name,
 * so the cache, keyed by ini path, never returns a sheet from an earlier case. TearDown clears the
 * FontSheet cache between tests.
 */
#include "corvane/gui/FontSheet.h"

#include <string>

#include <gtest/gtest.h>

#include "corvane/platform/image/Image.h"
#include "support/FakePrograms.h"
#include "support/GLTest.h"
#include "support/TempFolder.h"

namespace {

using vesk::FontSheet;
using vesk::GUIRect;
using vesk::SmartReference;
using vesk::TextureResource;

// An uncached white texture standing in for a sheet image.
SmartReference<TextureResource> sheetTexture(uint32_t width, uint32_t height)
{
    const SmartReference<vesk::Image> image =
        vesk::Image::create(vesk::ImageDesc(width, height, cpr::PIXEL_FORMAT_BGRA8));
    // Sets every byte of the first plane to 0xFF, making the image opaque white.
    std::fill(image->getPlane(0, 0)->data, image->getPlane(0, 0)->data + image->getPlane(0, 0)->size, 0xFF);
    return TextureResource::create(cpr::TextureDesc(), image, 0);
}

class FontSheetGL : public corvane_test::GLTest
{
protected:
    // A sheet read from the given ini text over a 256 x 128 image
    // (cells 16 x 8 texels), cached under a path of the test's own.
    SmartReference<FontSheet> sheetFrom(const std::string& ini, float inset = 0)
    {
        // mCount makes each path unique within a test.
        const std::string path = mFolder.file("sheet" + std::to_string(mCount++) + ".ini");
        corvane_test::writeWholeFile(path, ini);
        return FontSheet::create(path.c_str(), sheetTexture(256, 128), inset);
    }

    void TearDown() override
    {
        vesk::Resource::clearCache(FontSheet::sType);
        GLTest::TearDown();
    }

    corvane_test::TempFolder mFolder;
    int mCount = 0;
};

float glyphWidth(const SmartReference<FontSheet>& sheet, uint8_t code)
{
    return sheet->getGlyph(code).getWidth();
}

TEST_F(FontSheetGL, LinesAfterTheFirstSetGlyphWidthsAndTexels)
{
    // Each line after the header is code=width; code 67 sits at column 67 % 16 = 3, row 67 / 16 =
    // 4.
    const SmartReference<FontSheet> sheet = sheetFrom("65=9\n66=3\n67=5\n200=1\n");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->getType(), vesk::fourCC("FONT"));
    EXPECT_FLOAT_EQ(glyphWidth(sheet, 65), 1.0f) << "the first line is skipped: the default glyph";
    EXPECT_FLOAT_EQ(glyphWidth(sheet, 66), 4.0f / 16.0f) << "(width + 1) / cell width";
    EXPECT_FLOAT_EQ(glyphWidth(sheet, 200), 2.0f / 16.0f);
    const GUIRect& c = sheet->getGlyph(67); // column 3, row 4
    EXPECT_FLOAT_EQ(c.getHeight(), 1.0f);
    EXPECT_FLOAT_EQ(c.mCorners[GUIRect::CORNER_BOTTOM_LEFT].u, 3.0f / 16.0f);
    // u starts at 3/16 and spans width 5 + 1 = 6 texels of the 256-wide image.
    EXPECT_FLOAT_EQ(c.mCorners[GUIRect::CORNER_TOP_RIGHT].u, 3.0f / 16.0f + 6.0f / 256.0f);
    // Row 4 from the top maps to v running from 1 - 5/16 = 11/16 up to 12/16.
    EXPECT_FLOAT_EQ(c.mCorners[GUIRect::CORNER_BOTTOM_LEFT].v, 11.0f / 16.0f);
    EXPECT_FLOAT_EQ(c.mCorners[GUIRect::CORNER_TOP_RIGHT].v, 12.0f / 16.0f);
    EXPECT_FLOAT_EQ(glyphWidth(sheet, 0), 1.0f) << "code 0 is untouched by well-formed lines";
}

TEST_F(FontSheetGL, InsetTrimsEachCellAndWidensTheQuad)
{
    // An inset of 1 trims one texel from each edge of the cell.
    const SmartReference<FontSheet> sheet = sheetFrom("first\n1=7\n", 1.0f);
    ASSERT_TRUE(sheet);
    const GUIRect& glyph = sheet->getGlyph(1);
    // Glyph 1 is 7 + 1 = 8 texels wide; the quad grows by two inset texels, to 10/16.
    EXPECT_FLOAT_EQ(glyph.getWidth(), 8.0f * (1.0f + 2.0f / 8.0f) / 16.0f);
    // Code 1 is in row 0, so v runs from 15/16 to 1, with each end pulled in by one of the 128
    // texel rows.
    EXPECT_FLOAT_EQ(glyph.mCorners[GUIRect::CORNER_BOTTOM_LEFT].v, 15.0f / 16.0f + 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(glyph.mCorners[GUIRect::CORNER_TOP_RIGHT].v, 1.0f - 1.0f / 128.0f);
}

TEST_F(FontSheetGL, MalformedLinesTouchOnlyCodeZeroAndOutOfRangeCodesAreIgnored)
{
    // Lines that parse to no code, such as text or a blank line, give code 0 a width of 0, that is
    // 1/16. A missing width counts as 0. Codes outside 0 to 255 are dropped, and CRLF endings
    // still parse.
    const struct
    {
        const char* ini;
        float code0;
        uint8_t other;
        float otherWidth;
    } cases[] = {
        {"header only, no line feed", 1.0f, 65, 1.0f},
        {"header\n", 1.0f, 65, 1.0f},
        {"header\nnonsense\n65=3", 1.0f / 16.0f, 65, 4.0f / 16.0f},
        {"header\n\n65=3\n", 1.0f / 16.0f, 65, 4.0f / 16.0f},
        {"header\n65=\n", 1.0f, 65, 1.0f / 16.0f},
        {"header\n256=3\n-1=3\n99999999999=3\n", 1.0f, 255, 1.0f},
        {"header\r\n65=3\r\n", 1.0f, 65, 4.0f / 16.0f},
    };
    for (const auto& c : cases) {
        const SmartReference<FontSheet> sheet = sheetFrom(c.ini);
        ASSERT_TRUE(sheet) << c.ini;
        EXPECT_FLOAT_EQ(glyphWidth(sheet, 0), c.code0) << c.ini;
        EXPECT_FLOAT_EQ(glyphWidth(sheet, c.other), c.otherWidth) << c.ini;
    }
}

TEST_F(FontSheetGL, SheetsAreCachedUnderTheirIniPathAndNeedBothFiles)
{
    const std::string path = mFolder.file("cached.ini");
    corvane_test::writeWholeFile(path, "h\n65=3\n");
    const SmartReference<FontSheet> first = FontSheet::create(path.c_str(), sheetTexture(256, 128), 0);
    const SmartReference<FontSheet> second = FontSheet::create(path.c_str(), sheetTexture(64, 64), 0);
    ASSERT_TRUE(first);
    // A second create with the same ini path returns the cached sheet, whose texture stays 256
    // wide rather than 64.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getTexture()->getTexture().getDesc().width, 256);

    // A missing ini fails and leaves nothing cached under its path.
    EXPECT_FALSE(FontSheet::create(mFolder.file("missing.ini").c_str(), sheetTexture(16, 16), 0));
    EXPECT_EQ(vesk::Resource::get(mFolder.file("missing.ini").c_str()), nullptr);
    // A null texture, an empty or null path and a missing image file each make create fail.
    EXPECT_FALSE(FontSheet::create(path.c_str(), SmartReference<TextureResource>(), 0));
    EXPECT_FALSE(FontSheet::create("", sheetTexture(16, 16), 0));
    EXPECT_FALSE(FontSheet::create(nullptr, sheetTexture(16, 16), 0));
    EXPECT_FALSE(FontSheet::create(path.c_str(), mFolder.file("missing.tga").c_str(), 0));
}

TEST_F(FontSheetGL, TheShippedSheetHasEveryCodeTheGUIPrints)
{
    const SmartReference<FontSheet> sheet =
        FontSheet::create("data/gui/font/segoeUI9.ini", "data/gui/font/segoeUI9.tga", 0);
    ASSERT_TRUE(sheet);
    const cpr::TextureDesc& desc = sheet->getTexture()->getTexture().getDesc();
    EXPECT_EQ(desc.width, 256);
    EXPECT_EQ(desc.height, 256);
    EXPECT_TRUE(desc.sRGB);
    EXPECT_EQ(desc.sampler.magnifyFilter, cpr::FILTER_POINT);
    // The tab is listed with width 0, giving (0 + 1)/16.
    EXPECT_FLOAT_EQ(glyphWidth(sheet, '\t'), 1.0f / 16.0f) << "a tab has width 0";
    for (const uint8_t code : {uint8_t(' '), uint8_t('a'), uint8_t('W'), uint8_t(0xBA), uint8_t(0x99), uint8_t(0x80)})
        EXPECT_GT(glyphWidth(sheet, code), 2.0f / 16.0f) << "code " << int(code);
    EXPECT_GT(glyphWidth(sheet, 'W'), glyphWidth(sheet, 'i'));
}

} // namespace
