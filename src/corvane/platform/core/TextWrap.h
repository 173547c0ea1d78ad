#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// Breaks long lines of UTF-8 text by inserting line feeds, and nothing else:
// removing the inserted line feeds gives the text back. A line longer than
// the limit (in characters, not bytes) breaks after the last blank within
// the limit, else after the last '/' (a path breaks between its folders),
// else at the limit; a character is never split. Line feeds of the text stay
// and start the count afresh.
class TextWrap
{
public:
    // A limit of 0 leaves the text as it is.
    static std::string wrap(const std::string& text, uint32_t limit);
    // The offset just past the first `count` characters from start, or
    // lineEnd when the line holds no more.
    static size_t pastCharacters(const std::string& text, size_t start, size_t lineEnd, uint32_t count);

private:
    static void wrapLine(const std::string& text, size_t start, size_t lineEnd, uint32_t limit, std::string& out);
    // The offset just past the last of the characters within [start, end);
    // 0 when there is none.
    static size_t pastLast(const std::string& text, size_t start, size_t end, const char* characters);
};

} // namespace vesk
