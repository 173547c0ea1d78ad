#include "corvane/platform/core/TextFit.h"

#include <algorithm>

#include "corvane/platform/core/TextWrap.h"
#include "corvane/platform/core/Utf8.h"

namespace vesk {

namespace {

constexpr const char* ELLIPSIS = "...";
constexpr uint32_t ELLIPSIS_LENGTH = 3;
constexpr const char* BLANKS = " \t\n";

uint32_t countCharacters(const std::string& text, size_t start, size_t end)
{
    uint32_t count = 0;
    for (size_t at = start; at < end; ++at)
        count += Utf8::continues(text[at]) ? 0 : 1;
    return count;
}

} // namespace

std::string TextFit::fit(const std::string& text, uint32_t width, uint32_t lines, bool& shortened)
{
    std::string wrapped = TextWrap::wrap(text, width);
    shortened = !fits(wrapped, lines);
    if (!shortened)
        return wrapped;
    wrapped = TextWrap::wrap(shortenPath(text, width, lines), width);
    return fits(wrapped, lines) ? wrapped : cutLines(wrapped, width, lines);
}

bool TextFit::fits(const std::string& wrapped, uint32_t lines)
{
    return static_cast<uint64_t>(std::count(wrapped.begin(), wrapped.end(), '\n')) < lines;
}

std::string TextFit::shortenPath(const std::string& text, uint32_t width, uint32_t lines)
{
    size_t runStart = 0;
    size_t runEnd = 0;
    for (size_t start = text.find_first_not_of(BLANKS); start != std::string::npos;) {
        const size_t end = std::min(text.find_first_of(BLANKS, start), text.size());
        if (text.find('/', start) < end && end - start > runEnd - runStart) {
            runStart = start;
            runEnd = end;
        }
        start = text.find_first_not_of(BLANKS, end);
    }
    if (runEnd == runStart)
        return text;
    const size_t fileName = text.rfind('/', runEnd - 1);
    const uint32_t startCharacters = countCharacters(text, runStart, fileName);
    if (startCharacters <= ELLIPSIS_LENGTH)
        return text;
    const auto keeping = [&](uint32_t kept) {
        return text.substr(0, TextWrap::pastCharacters(text, runStart, fileName, kept)) + ELLIPSIS +
               text.substr(fileName);
    };
    // The longest start that fits: keeping more never takes fewer lines.
    int64_t fitting = -1;
    int64_t tooLong = startCharacters;
    while (tooLong - fitting > 1) {
        const int64_t kept = fitting + (tooLong - fitting) / 2;
        if (fits(TextWrap::wrap(keeping(static_cast<uint32_t>(kept)), width), lines))
            fitting = kept;
        else
            tooLong = kept;
    }
    return keeping(static_cast<uint32_t>(std::max<int64_t>(fitting, 0)));
}

std::string TextFit::cutLines(const std::string& wrapped, uint32_t width, uint32_t lines)
{
    size_t lineStart = 0;
    for (uint32_t line = 1; line < lines; ++line)
        lineStart = wrapped.find('\n', lineStart) + 1;
    const size_t lineEnd = std::min(wrapped.find('\n', lineStart), wrapped.size());
    const uint32_t room = width > ELLIPSIS_LENGTH ? width - ELLIPSIS_LENGTH : 0;
    return wrapped.substr(0, TextWrap::pastCharacters(wrapped, lineStart, lineEnd, room)) + ELLIPSIS;
}

} // namespace vesk
