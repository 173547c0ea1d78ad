#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// Keeps a text that is broken into lines (TextWrap) within a number of
// lines, for a box that must fit on the screen. A text too tall first loses
// the middle of its longest path: the longest run of characters without a
// blank that holds a '/' keeps its start and its last part (the file name),
// with "..." between, and as much of the start as still fits. A text still
// too tall (many lines of its own) ends after the last line that fits, with
// "...". Characters are counted, not bytes, and none is split.
class TextFit
{
public:
    // The text broken at `width` characters a line, in at most `lines`
    // lines; `shortened` tells whether anything was left out.
    static std::string fit(const std::string& text, uint32_t width, uint32_t lines, bool& shortened);

private:
    static bool fits(const std::string& wrapped, uint32_t lines);
    // The text with the middle of its longest path left out, as much as is
    // needed; the text itself when it holds no path or no removal is enough.
    static std::string shortenPath(const std::string& text, uint32_t width, uint32_t lines);
    // The first lines of a wrapped text, the last ending in "...".
    static std::string cutLines(const std::string& wrapped, uint32_t width, uint32_t lines);
};

} // namespace vesk
