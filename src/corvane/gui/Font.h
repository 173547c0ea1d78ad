#pragma once

#include <cstdint>

#include "corvane/gui/FontSheet.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

// A text style over a font sheet: size (the line height in points), colour,
// kerning and wrap width. It measures, wraps and draws printf-style text
// through the GUI renderer. The pen starts at the model origin, the bottom
// left of the first line; further lines go down. Inside a text, "[" and a
// digit switch to one of the ten text colours, "]" back to the font's.
class Font
{
public:
    static constexpr int sColorCount = 10;
    static constexpr uint32_t sNoLimit = 0xFFFFFFFFu;
    // The colours of the codes "[0" to "[9", straight (not premultiplied).
    static const float sTextColors[sColorCount][4];

    explicit Font(float size);

    // Takes the sheet (null drops it); with one, the size becomes its line
    // height in texels. True when a sheet is set.
    bool open(SmartReference<FontSheet> sheet);

    void setWrapWidth(float points) { mWrapWidth = points; }
    // Added to the pen after every glyph, in lines.
    void setKerningMultiplier(float kerning) { mKerning = kerning; }
    void setColor(float r, float g, float b, float a);
    void setAlpha(float a) { mColor[3] = a; }
    void setSize(float size) { mSize = size; }
    void setScale(float scale) { mScale = scale; }
    void setLineSpacing(float spacing) { mLineSpacing = spacing; }
    void setCharLimit(uint32_t limit) { mCharLimit = limit; }

    float getWrapWidth() const { return mWrapWidth; }
    float getSize() const { return mSize; }
    float getScale() const { return mScale; }
    float getLineSpacing() const { return mLineSpacing; }
    float getKerning() const { return mKerning; }
    const float* getColor() const { return mColor; }
    uint32_t getCharLimit() const { return mCharLimit; }
    const SmartReference<FontSheet>& getSheet() const { return mSheet; }

    // Draws the formatted text in its own batch.
    void print(const char* format, ...) const VESK_PRINTF_FORMAT(2, 3);
    // The text as it is (a "%" shows as itself) with the pen moved to
    // (x, y) of the model space.
    void printAt(float x, float y, const char* text) const;
    // Breaks the text in place at the last space or tab before a line
    // would reach the wrap width; a longer word stays whole.
    void wrap(char* text) const;
    // Size in points of the wrapped text (up to limit bytes); false, with
    // the outputs untouched, for a null text or a font without sheet.
    bool getStringBounds(float& width, float& height, const char* text, uint32_t limit) const;
    // The width of getStringBounds, 0 when it fails.
    float getStringWidth(const char* text, uint32_t limit) const;
    // Measures without wrapping; the trailing kerning of a line is not
    // counted.
    void calcStringBounds(float& width, float& height, const char* text, uint32_t limit) const;

private:
    float glyphWidth(uint8_t code) const { return mSheet->getGlyph(code).getWidth(); }
    // The premultiplied colour a code selects.
    void codeColor(int digit, float color[4]) const;

    float mWrapWidth = -1.0f;
    float mSize;
    float mScale = 1.0f;
    float mLineSpacing = 1.0f;
    float mKerning = 0.0f;
    float mColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t mCharLimit = sNoLimit;
    SmartReference<FontSheet> mSheet;
};

} // namespace vesk
