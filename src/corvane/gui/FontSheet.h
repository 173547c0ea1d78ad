#pragma once

#include <cstdint>

#include "corvane/gui/GUIRect.h"
#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// A bitmap font: one image of 16 x 16 equal glyph cells (code c in column
// c mod 16, row c / 16 from the top) and a text of glyph widths in texels,
// one "code=width" line each after a first line that is skipped. Glyphs
// are measured in lines: 1 high, their width a fraction of a line. Cached
// under the ini path and shared by every Font that opens it.
class FontSheet : public Resource
{
public:
    static constexpr uint32_t sType = fourCC("FONT");
    static constexpr int sGlyphCount = 256;

    // The image loaded as an sRGB texture, point-magnified; null when the
    // image or the ini cannot be read.
    static SmartReference<FontSheet> create(const char* iniPath, const char* imagePath, float inset);
    // The sheet cached under iniPath whatever texture is given; else one
    // made over the texture from the ini file, cached. inset trims texels
    // off the top and bottom of every cell.
    static SmartReference<FontSheet> create(const char* iniPath, SmartReference<TextureResource> texture,
                                            float inset);

    uint32_t getType() const override { return sType; }

    const GUIRect& getGlyph(uint8_t code) const { return mGlyphs[code]; }
    const SmartReference<TextureResource>& getTexture() const { return mTexture; }

private:
    FontSheet() = default;
    // Sets the glyphs of the ini's lines after the first.
    void parse(const char* text, const char* end, float inset);
    void setGlyph(int code, int width, float inset);

    SmartReference<TextureResource> mTexture;
    // A code the ini does not list keeps the whole image on a 1 x 1 quad.
    GUIRect mGlyphs[sGlyphCount];
};

} // namespace vesk
