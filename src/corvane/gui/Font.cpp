/*
 * Draws and measures bitmap text. print formats into a scratch buffer, wraps it and scales the
 * model matrix so glyph units (lines) become points. It then walks the bytes: tabs and newlines
 * move the pen, "[" codes and "]" change the colour, and every other byte draws its sheet glyph in
 * one batch. wrap and calcStringBounds walk text by the same rules, so measured and drawn text
 * agree; getStringBounds wraps a copy before measuring.
 */
#include "corvane/gui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/TextRunWatch.h"
#include "corvane/platform/core/AutoBuffer.h"
#include "corvane/platform/core/StringFormat.h"
#include "cpr/src/Mat.h"

namespace vesk {

namespace {

constexpr uint32_t sTextBuffer = 1024;

// The pen after a tab: the next multiple of two lines.
float nextTabStop(float x)
{
    // A tab on a stop still moves a full stop: 3.5 goes to 4, and 4 goes to 6.
    return x + 2.0f - std::fmod(x, 2.0f);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Grows x0, y0, x1, y1 (empty while x1 < x0) to take in the glyph.
void widen(float (&extent)[4], const GUIRect& glyph)
{
    const bool empty = extent[2] < extent[0];
    extent[0] = empty ? glyph.getX0() : std::min(extent[0], glyph.getX0());
    extent[1] = empty ? glyph.getY0() : std::min(extent[1], glyph.getY0());
    extent[2] = empty ? glyph.getX1() : std::max(extent[2], glyph.getX1());
    extent[3] = empty ? glyph.getY1() : std::max(extent[3], glyph.getY1());
}

} // namespace

const float Font::sTextColors[sColorCount][4] = {
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0.45f, 0.45f, 0.45f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {76.0f / 255.0f, 156.0f / 255.0f, 254.0f / 255.0f, 1.0f},
    {128.0f / 255.0f, 219.0f / 255.0f, 86.0f / 255.0f, 1.0f},
    {1.0f, 190.0f / 255.0f, 51.0f / 255.0f, 1.0f},
    {1.0f, 0.5f, 0.0f, 1.0f},
    {1.0f, 0.2f, 0.2f, 1.0f},
    {190.0f / 255.0f, 89.0f / 255.0f, 216.0f / 255.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 0.0f},
};

Font::Font(float size) : mSize(size) {}

bool Font::open(SmartReference<FontSheet> sheet)
{
    mSheet = std::move(sheet);
    if (!mSheet)
        return false;
    // A 256-texel-high image gives size 16, the height of one cell.
    mSize = float(mSheet->getTexture()->getTexture().getDesc().height) / 16.0f;
    return true;
}

void Font::setColor(float r, float g, float b, float a)
{
    mColor[0] = r;
    mColor[1] = g;
    mColor[2] = b;
    mColor[3] = a;
}

// The renderer blends premultiplied colours, so a code's colour is scaled
// by its alpha: code 9 then hides the text instead of adding white.
void Font::codeColor(int digit, float color[4]) const
{
    // With code alpha 1 and font alpha 0.5, every channel of the code colour is halved and alpha
    // is 0.5.
    const float alpha = sTextColors[digit][3] * mColor[3];
    for (int i = 0; i < 3; ++i)
        color[i] = sTextColors[digit][i] * alpha;
    color[3] = alpha;
}

void Font::print(const char* format, ...) const
{
    if (!format || !mSheet)
        return;
    AutoBuffer<sTextBuffer, char> text;
    va_list arguments;
    va_start(arguments, format);
    StringFormat::formatArgs(text, format, arguments);
    va_end(arguments);
    // The text is wrapped before drawing, so the breaks match the ones getStringBounds measures.
    wrap(text.data);

    cpr::Mat::push();
    float* top = cpr::Mat::getTop();
    const float scaleX = mSize * mScale;
    // Scales the first four entries by mSize * mScale and the next four by mSize: at size 12 and
    // scale 2, a glyph 0.5 lines wide spans 12 points.
    for (int i = 0; i < 4; ++i) {
        top[i] *= scaleX;
        top[4 + i] *= mSize;
    }
    cpr::Mat::markDirty();

    GUIDraw::begin(&mSheet->getTexture()->getTexture(), GUIDraw::FILL_TEXTURE);
    float color[4] = {mColor[0], mColor[1], mColor[2], mColor[3]};
    float x = 0.0f, y = 0.0f;
    // The glyphs' extent, measured only while a test watches the text.
    const bool watched = TextRunWatch::watching();
    float drawn[4] = {0.0f, 0.0f, -1.0f, -1.0f};
    const char* start = text.data;
    // The limit counts bytes, codes and newlines included, not glyphs.
    for (const char* p = start; *p && uint32_t(p - start) < mCharLimit; ++p) {
        const char c = *p;
        if (c == '\t') {
            x = nextTabStop(x);
        } else if (c == '\n') {
            y -= mLineSpacing;
            x = 0.0f;
        } else if (c == '[') {
            if (!p[1])
                continue;
            ++p;
            // A "[" before a non-digit still swallows that byte without drawing it, and the colour
            // stays.
            if (isDigit(*p))
                codeColor(*p - '0', color);
        } else if (c == ']') {
            std::memcpy(color, mColor, sizeof(color));
        } else {
            GUIRect glyph = mSheet->getGlyph(uint8_t(c));
            glyph.shift(x, y);
            glyph.setColor(color);
            GUIDraw::rect(glyph);
            x += glyph.getWidth() + mKerning;
            if (watched)
                widen(drawn, glyph);
        }
    }
    GUIDraw::end();
    // Reported only when some glyph was drawn; the extent is in glyph units, before the matrix
    // scaling.
    if (watched && drawn[2] >= drawn[0])
        TextRunWatch::tellDrawn(text.data, GUIRect(drawn[0], drawn[1], drawn[2], drawn[3]));
    cpr::Mat::pop();
}

void Font::printAt(float x, float y, const char* text) const
{
    cpr::Mat::push();
    cpr::Mat::translate(x, y, 0.0f);
    // "%s" keeps a "%" in the text from being read as a format.
    print("%s", text);
    cpr::Mat::pop();
}

void Font::wrap(char* text) const
{
    if (mWrapWidth <= 0.0f || !text || !mSheet)
        return;
    const float limit = mWrapWidth / mSize;
    // Starting at −kerning makes a line of n glyphs count n − 1 kernings.
    float x = -mKerning;
    char* breakAt = nullptr;
    float breakX = 0.0f;
    for (char* p = text; *p; ++p) {
        const char c = *p;
        if (c == '\n') {
            x = 0.0f;
            breakAt = nullptr;
            breakX = 0.0f;
            continue;
        }
        if (c == ']')
            continue;
        if (c == '[') {
            if (!p[1])
                return;
            ++p;
            continue;
        }
        // The break is remembered with the pen before the blank's own width.
        if (c == ' ' || c == '\t') {
            breakX = x;
            breakAt = p;
            if (c == '\t')
                x = nextTabStop(x);
        }
        float newX = x + glyphWidth(uint8_t(c)) + mKerning;
        // Breaks only once a blank has been seen on this line; the new line's pen then holds just
        // what followed the blank.
        if (newX >= limit && breakAt) {
            *breakAt = '\n';
            newX -= breakX;
            breakX = 0.0f;
            breakAt = nullptr;
        }
        x = newX;
    }
}

bool Font::getStringBounds(float& width, float& height, const char* text, uint32_t limit) const
{
    if (!text || !mSheet)
        return false;
    AutoBuffer<sTextBuffer, char> copy;
    const size_t length = std::strlen(text);
    // Also false when the copy cannot be sized.
    if (length >= UINT32_MAX || !copy.resize(uint32_t(length + 1), false))
        return false;
    std::memcpy(copy.data, text, length + 1);
    wrap(copy.data);
    calcStringBounds(width, height, copy.data, limit);
    return true;
}

float Font::getStringWidth(const char* text, uint32_t limit) const
{
    float width = 0.0f, height = 0.0f;
    return getStringBounds(width, height, text, limit) ? width : 0.0f;
}

void Font::calcStringBounds(float& width, float& height, const char* text, uint32_t limit) const
{
    if (!text || !mSheet) {
        width = 0.0f;
        height = mSize;
        return;
    }
    int lines = 1;
    float widest = 0.0f, x = 0.0f;
    const uint32_t end = std::min(mCharLimit, limit);
    for (const char* p = text; *p && uint32_t(p - text) < end; ++p) {
        const char c = *p;
        if (c == '\t') {
            x = nextTabStop(x);
        } else if (c == '\n') {
            ++lines;
            x = 0.0f;
        } else if (c == '[') {
            if (!p[1])
                break;
            ++p;
        } else if (c != ']') {
            x += glyphWidth(uint8_t(c)) + mKerning;
        }
        // The widest line is kept without its trailing kerning.
        if (x > widest)
            widest = x - mKerning;
    }
    // For example, widest 5, size 10, scale 1 and 3 lines at spacing 1.2 give 50 by 10 * (1 + 2.4)
    // = 34.
    width = widest * mSize * mScale;
    height = mSize * (1.0f + float(lines - 1) * mLineSpacing);
}

} // namespace vesk
