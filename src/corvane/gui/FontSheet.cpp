/*
 * Builds and caches bitmap font sheets. The first create loads the image as a texture and hands it
 * to the second. That one returns the sheet already cached under the ini path, or reads the ini
 * text, parses it line by line into glyph quads and texture coordinates, and stores the result
 * under that path. Parsing uses its own bounded number reader over each line instead of a
 * terminated string.
 */
#include "corvane/gui/FontSheet.h"

#include <algorithm>
#include <string>

#include "corvane/platform/core/TextFileReader.h"
#include "corvane/platform/core/Log.h"
#include "cpr/src/TextureDesc.h"

namespace vesk {

namespace {

// A glyph-width text is a few kilobytes; anything far larger is no sheet.
constexpr int64_t sMaxIniBytes = 1 << 20;

bool isLineSpace(char c)
{
    // Newline is left out because parse splits lines before anything is scanned.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A decimal number at p the way scanf's %d reads it (leading blanks, a sign,
// digits), but within [p, end) and saturating instead of overflowing.
bool scanInt(const char*& p, const char* end, int& value)
{
    while (p < end && isLineSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (p == end || *p < '0' || *p > '9')
        return false;
    long long magnitude = 0;
    // Capping the running value at 2^40 keeps the multiply from overflowing; the result is then
    // held to at most 2^30.
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min(magnitude * 10 + (*p - '0'), 1ll << 40);
    value = int(std::min<long long>(negative ? -magnitude : magnitude, 1ll << 30));
    return true;
}

// "%d=%d" over one line; the numbers not read stay 0.
void scanLine(const char* p, const char* end, int& code, int& width)
{
    code = 0;
    width = 0;
    if (!scanInt(p, end, code) || p == end || *p++ != '=')
        return;
    scanInt(p, end, width);
}

} // namespace

SmartReference<FontSheet> FontSheet::create(const char* iniPath, const char* imagePath, float inset)
{
    cpr::TextureDesc desc;
    desc.sRGB = true;
    desc.sampler.magnifyFilter = cpr::FILTER_POINT;
    SmartReference<TextureResource> texture = TextureResource::create(imagePath, desc, 0);
    if (!texture)
        return nullptr;
    return create(iniPath, texture, inset);
}

SmartReference<FontSheet> FontSheet::create(const char* iniPath, SmartReference<TextureResource> texture,
                                            float inset)
{
    if (!iniPath || !iniPath[0] || !texture)
        return nullptr;
    // On a hit the inset given is ignored as well.
    if (Resource* cached = Resource::get(iniPath, sType))
        return static_cast<FontSheet*>(cached);
    std::string text;
    if (!TextFileReader::read(iniPath, sMaxIniBytes, text)) {
        Log::error("cannot open font %s", iniPath);
        return nullptr;
    }
    SmartReference<FontSheet> sheet(new FontSheet());
    sheet->mTexture = texture;
    sheet->parse(text.data(), text.data() + text.size(), inset);
    Resource::store(sheet.get(), iniPath);
    return sheet;
}

void FontSheet::parse(const char* text, const char* end, float inset)
{
    // The first line is skipped; a text with no newline sets no glyph.
    const char* line = std::find(text, end, '\n');
    while (line < end) {
        const char* start = line + 1;
        line = std::find(start, end, '\n');
        if (start == end)
            break;
        int code = 0, width = 0;
        // An unreadable line sets code 0 to width 0; a line lacking "=" sets its own code to width
        // 0.
        scanLine(start, line, code, width);
        setGlyph(code, width, inset);
    }
}

void FontSheet::setGlyph(int code, int width, float inset)
{
    // Codes outside 0 to 255 are ignored.
    if (code < 0 || code >= sGlyphCount)
        return;
    const cpr::TextureDesc& desc = mTexture->getTexture().getDesc();
    const float sheetWidth = desc.width, sheetHeight = desc.height;
    const float cellWidth = sheetWidth / 16.0f, cellHeight = sheetHeight / 16.0f;
    const float texels = float(width) + 1.0f;
    const int column = code % 16, row = code / 16;
    GUIRect& glyph = mGlyphs[code];
    // For example, a 256-texel sheet has 16-texel cells, and width 7 gives 8 texels, a quad 0.5
    // lines wide at inset 0. Code 20 sits in column 4, row 1, so u runs from 4/16 to 4/16 + 8/256
    // and v from 14/16 to 15/16.
    glyph.setPos(0.0f, 0.0f, texels * (1.0f + 2.0f * inset / cellHeight) / cellWidth, 1.0f);
    const float u0 = float(column) / 16.0f;
    glyph.setTexCoord(u0, float(15 - row) / 16.0f + inset / sheetHeight, u0 + texels / sheetWidth,
                      float(16 - row) / 16.0f - inset / sheetHeight);
}

} // namespace vesk
