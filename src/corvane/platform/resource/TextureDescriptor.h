#pragma once

#include <optional>
#include <string>

namespace vesk {

class StringParse;

// The texture descriptor: how material texts and light gels store a texture
// with its sampling settings, in one line:
//   @Tex file "tex/a.png" srgb 1 filter 1 mip 1 aniso 8 wrap 1 @EndTex
// "file" is relative to the project folder; "fileFull", the absolute path,
// follows it when the relative path leaves that folder. Older texts may be
// a bare path or name it with "path" and an unquoted word. This record
// holds the text's values; the texture resource resolves and applies them.
struct TextureDescriptor
{
    enum Form {
        FORM_NIL,       // "nil" or no text: no texture
        FORM_PATH,      // the whole text is a path
        FORM_BLOCK,     // "@Tex" ... "@EndTex"
        FORM_MALFORMED, // logged
    };

    // Reads a descriptor text (null counts as empty).
    static TextureDescriptor parse(const char* text);
    // The one-line text of file (relative), fileFull (absolute) and every
    // value, absent ones as 0. "nil" when either path is empty, or holds a
    // double quote, which the text cannot carry (logged).
    std::string toString() const;

    Form form = FORM_NIL;
    std::string file;
    std::string fileFull; // empty when the text has none
    std::optional<int> srgb;
    std::optional<int> filter;
    std::optional<int> mip;
    std::optional<int> aniso;
    std::optional<int> wrap;

private:
    // Reads the value of one key; other words are skipped.
    void readValue(const std::string& key, StringParse& in);
};

} // namespace vesk
