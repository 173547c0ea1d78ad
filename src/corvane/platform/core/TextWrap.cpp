/*
 * wrap splits the text at its own line feeds and hands each line to wrapLine, which measures the
 * limit with pastCharacters and backs up to a break found by pastLast.
 */
#include "corvane/platform/core/TextWrap.h"

#include <cstring>

#include "corvane/platform/core/Utf8.h"

namespace vesk {

std::string TextWrap::wrap(const std::string& text, uint32_t limit)
{
    if (limit == 0)
        return text;
    std::string out;
    for (size_t start = 0;;) {
        const size_t found = text.find('\n', start);
        const size_t lineEnd = found == std::string::npos ? text.size() : found;
        wrapLine(text, start, lineEnd, limit, out);
        if (found == std::string::npos)
            return out;
        out += '\n';
        start = found + 1;
    }
}

void TextWrap::wrapLine(const std::string& text, size_t start, size_t lineEnd, uint32_t limit, std::string& out)
{
    for (size_t cut; (cut = pastCharacters(text, start, lineEnd, limit)) < lineEnd;) {
        // Looked for within the limit only: the line keeps its blank or
        // slash at its end and still fits.
        size_t end = pastLast(text, start, cut, " \t");
        // pastLast returns one past the break, never 0 for a real one, so 0 means none found and
        // each cut moves start forward.
        if (end == 0)
            end = pastLast(text, start, cut, "/");
        if (end == 0)
            end = cut;
        // With limit 5, "ab cdefgh" becomes "ab \ncdefg\nh".
        out.append(text, start, end - start);
        out += '\n';
        start = end;
    }
    out.append(text, start, lineEnd - start);
}

size_t TextWrap::pastCharacters(const std::string& text, size_t start, size_t lineEnd, uint32_t count)
{
    uint32_t seen = 0;
    for (size_t at = start; at < lineEnd; ++at) {
        // Only lead bytes are counted; the one where the count passes `count` starts the first
        // character left out.
        if (!Utf8::continues(text[at]) && seen++ == count)
            return at;
    }
    return lineEnd;
}

size_t TextWrap::pastLast(const std::string& text, size_t start, size_t end, const char* characters)
{
    const size_t count = std::strlen(characters);
    for (size_t at = end; at > start; --at) {
        if (std::memchr(characters, text[at - 1], count))
            return at;
    }
    return 0;
}

} // namespace vesk
