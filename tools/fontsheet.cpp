// Renders the GUI's font sheet: DejaVu Sans in 16 x 16 cells of 16 texels
// on a 256 x 256 image, one cell per Windows-1252 code (0xBA holds the
// degree sign, which the GUI uses as its unit of hue), and the glyph widths
// as "code=width" lines after a first line that readers skip. Glyphs are
// white, drawn from the left edge of their cell with the baseline 4 texels
// above its bottom, stored premultiplied and sRGB-encoded like the skins.
// The font's licence is copied beside the sheet.
//
//   fontsheet [FONT.ttf LICENCE] OUT_FOLDER
//
// writes OUT_FOLDER/segoeUI9.tga, segoeUI9.ini and LICENSE-DejaVu.txt.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/CommandLine.h"
#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/PixelFormat.h"

namespace {

constexpr int sCell = 16;
constexpr int sSheet = sCell * 16;
// Pixels per em: caps about 9 texels high, the whole line 16.
constexpr int sPixelsPerEm = 12;
constexpr int sBaselineFromTop = 12;

// Windows-1252 codes 0x80 to 0x9F; 0 where the code page has no character.
constexpr uint32_t sHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The character of a code; 0 for the codes that draw nothing.
uint32_t characterOf(int code)
{
    if (code < 0x20 || code == 0x7F)
        return 0;
    if (code >= 0x80 && code < 0xA0)
        return sHighControls[code - 0x80];
    if (code == 0xBA)
        return 0x00B0;
    return uint32_t(code);
}

// A white texel of the given coverage, premultiplied in linear light and
// sRGB-encoded, as B, G, R, A.
void putTexel(uint8_t* texel, float coverage)
{
    float rgb[3] = {coverage, coverage, coverage};
    vesk::ColorSpace::linearTosRGB(rgb, rgb);
    const uint8_t encoded = uint8_t(std::lround(std::clamp(rgb[0], 0.0f, 1.0f) * 255.0f));
    texel[0] = texel[1] = texel[2] = encoded;
    texel[3] = uint8_t(std::lround(coverage * 255.0f));
}

// Draws the rendered glyph into its cell, clipped to the cell.
void blitGlyph(const FT_GlyphSlot slot, int code, vesk::Image& sheet)
{
    const vesk::Image::Plane* plane = sheet.getPlane(0, 0);
    const int cellX = (code % 16) * sCell;
    const int cellTop = (code / 16) * sCell;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = std::max(0, slot->bitmap_left);
    for (int row = 0; row < int(bitmap.rows); ++row) {
        const int y = sBaselineFromTop - slot->bitmap_top + row;
        if (y < 0 || y >= sCell)
            continue;
        for (int column = 0; column < int(bitmap.width); ++column) {
            const int x = left + column;
            if (x >= sCell)
                break;
            const uint8_t value = bitmap.buffer[row * bitmap.pitch + column];
            // The image's rows run bottom first.
            const int imageRow = sSheet - 1 - (cellTop + y);
            putTexel(plane->data + (size_t(imageRow) * sSheet + cellX + x) * 4, float(value) / 255.0f);
        }
    }
}

bool copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in.good() && out.good();
}

const char* const sUsage = "usage: fontsheet [FONT.ttf LICENCE] OUT_FOLDER";

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    const vesk::CommandLine line(argc, argv, {});
    if (const int status = line.answer(sUsage); status != vesk::CommandLine::GO_ON)
        return status;
    const std::vector<std::string>& given = line.getOperands();
    if (given.size() != 1 && given.size() != 3)
        return vesk::CommandLine::refuse(sUsage);
    const bool fontGiven = given.size() == 3;
    const std::string fontPath = fontGiven ? given[0] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string licencePath = fontGiven ? given[1] : "/usr/share/doc/fonts-dejavu-core/copyright";
    const std::string& folder = given.back();

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, fontPath.c_str(), 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, sPixelsPerEm)) {
        std::fprintf(stderr, "fontsheet: cannot open font %s\n", fontPath.c_str());
        return 1;
    }
    const vesk::SmartReference<vesk::Image> sheet =
        vesk::Image::create(vesk::ImageDesc(sSheet, sSheet, cpr::PIXEL_FORMAT_BGRA8));
    if (!sheet)
        return 1;
    std::memset(sheet->getPlane(0, 0)->data, 0, sheet->getPlane(0, 0)->size);

    std::string ini = "; glyph widths in texels of segoeUI9.tga, Windows-1252 codes, 0xBA the degree sign\n";
    for (int code = 0; code < 256; ++code) {
        const uint32_t character = characterOf(code);
        int width = 0;
        if (character && !FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) {
            blitGlyph(face->glyph, code, *sheet);
            width = std::min<int>(int((face->glyph->advance.x + 32) >> 6), sCell - 1);
        }
        ini += std::to_string(code) + "=" + std::to_string(width) + "\n";
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const std::string imagePath = folder + "/segoeUI9.tga";
    if (!vesk::ImageLoader::writeFile(sheet, imagePath.c_str()))
        return 1;
    std::ofstream iniFile(folder + "/segoeUI9.ini", std::ios::binary);
    iniFile << ini;
    if (!iniFile.good() || !copyFile(licencePath, folder + "/LICENSE-DejaVu.txt")) {
        std::fprintf(stderr, "fontsheet: cannot write %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
