#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// Keeps a text that is broken into lines (TextWrap) within a number of
// lines, for a box that must fit on the screen. A text too tall first loses
// the middle of the path it names, which its maker marks (a path may hold
// blanks, quotes and any character, so it cannot be told from the words
// around it): the path keeps its file name (from its last '/') and as much
// of its start as still fits, with "..." between; a file name too long even
// alone keeps its end. The words before and after the path (the reason, what
// became of the work) stay whole. A text still too tall (many lines of its
// own) ends after the last line that fits, with "...". Characters are
// counted, not bytes, and none is split.
class TextFit
{
public:
    // The text broken at `width` characters a line, in at most `lines`
    // lines; the path is the `pathLength` bytes from `pathStart`, on
    // character boundaries (none when 0). `shortened` tells whether anything
    // was left out.
    static std::string fit(const std::string& text, size_t pathStart, size_t pathLength, uint32_t width, uint32_t lines,
                           bool& shortened);

private:
    static bool fits(const std::string& wrapped, uint32_t lines);
    // The text with the middle of the path in [pathStart, pathEnd) left out,
    // as much as is needed; the text itself when it holds no path.
    static std::string shortenPath(const std::string& text, size_t pathStart, size_t pathEnd, uint32_t width,
                                   uint32_t lines);
    // The first lines of a wrapped text, the last ending in "...".
    static std::string cutLines(const std::string& wrapped, uint32_t width, uint32_t lines);
};

} // namespace vesk
