/*
 * fit wraps once and, only when the result has too many lines, shortens the marked path, wraps
 * again and cuts lines as a last resort. shortenPath runs two binary searches through
 * mostThatFits, rebuilding and rewrapping each candidate: first over how many folder characters to
 * keep beside the whole file name, then, when none is enough, over how many file-name characters
 * to keep alone.
 */
#include "corvane/platform/core/TextFit.h"

#include <algorithm>

#include "corvane/platform/core/TextWrap.h"
#include "corvane/platform/core/Utf8.h"

namespace vesk {

namespace {

constexpr const char* ELLIPSIS = "...";
constexpr uint32_t ELLIPSIS_LENGTH = 3;

uint32_t countCharacters(const std::string& text, size_t start, size_t end)
{
    uint32_t count = 0;
    for (size_t at = start; at < end; ++at)
        count += Utf8::continues(text[at]) ? 0 : 1;
    return count;
}

// The most of `count` for which the text fits, -1 when none does; keeping
// more never takes fewer lines, and all of `count` does not fit.
template <typename Fits>
int64_t mostThatFits(uint32_t count, Fits&& fitsWith)
{
    int64_t fitting = -1;
    int64_t tooLong = count;
    // `fitting` fits (or is -1) and `tooLong` does not; with count 10 the tries go 4, then 7 or 1,
    // until the two are adjacent.
    while (tooLong - fitting > 1) {
        const int64_t kept = fitting + (tooLong - fitting) / 2;
        if (fitsWith(static_cast<uint32_t>(kept)))
            fitting = kept;
        else
            tooLong = kept;
    }
    return fitting;
}

} // namespace

std::string TextFit::fit(const std::string& text, size_t pathStart, size_t pathLength, uint32_t width, uint32_t lines,
                         bool& shortened)
{
    std::string wrapped = TextWrap::wrap(text, width);
    shortened = !fits(wrapped, lines);
    if (!shortened)
        return wrapped;
    const size_t start = std::min(pathStart, text.size());
    // The path range is clamped into the text, so an offset or length past its end cannot reach
    // beyond it.
    const size_t end = start + std::min(pathLength, text.size() - start);
    wrapped = TextWrap::wrap(shortenPath(text, start, end, width, lines), width);
    return fits(wrapped, lines) ? wrapped : cutLines(wrapped, width, lines);
}

bool TextFit::fits(const std::string& wrapped, uint32_t lines)
{
    // k line feeds mean k+1 lines, so 0 lines never fits.
    return static_cast<uint64_t>(std::count(wrapped.begin(), wrapped.end(), '\n')) < lines;
}

std::string TextFit::shortenPath(const std::string& text, size_t pathStart, size_t pathEnd, uint32_t width,
                                 uint32_t lines)
{
    if (pathEnd == pathStart)
        return text;
    // The file name with the '/' before it: the whole path when it names no folder.
    const size_t slash = text.rfind('/', pathEnd - 1);
    // For "/a/b/c.txt" the name part is "/c.txt" (6 characters) and the head search runs over
    // "/a/b".
    const size_t fileName = slash != std::string::npos && slash >= pathStart ? slash : pathStart;
    const uint32_t nameCharacters = countCharacters(text, fileName, pathEnd);
    // The first `head` characters of the path and the last `tail` of its file name.
    const auto keeping = [&](uint32_t head, uint32_t tail) {
        return text.substr(0, TextWrap::pastCharacters(text, pathStart, fileName, head)) + ELLIPSIS +
               text.substr(TextWrap::pastCharacters(text, fileName, pathEnd, nameCharacters - tail));
    };
    const auto fitsKeeping = [&](uint32_t head, uint32_t tail) {
        return fits(TextWrap::wrap(keeping(head, tail), width), lines);
    };
    const int64_t head = mostThatFits(countCharacters(text, pathStart, fileName),
                                      [&](uint32_t kept) { return fitsKeeping(kept, nameCharacters); });
    if (head >= 0)
        return keeping(static_cast<uint32_t>(head), nameCharacters);
    const int64_t tail = mostThatFits(nameCharacters, [&](uint32_t kept) { return fitsKeeping(0, kept); });
    // When not even "..." without the name fits, tail is 0 and fit's cutLines takes over.
    return keeping(0, static_cast<uint32_t>(std::max<int64_t>(tail, 0)));
}

std::string TextFit::cutLines(const std::string& wrapped, uint32_t width, uint32_t lines)
{
    size_t lineStart = 0;
    for (uint32_t line = 1; line < lines; ++line)
        lineStart = wrapped.find('\n', lineStart) + 1;
    const size_t lineEnd = std::min(wrapped.find('\n', lineStart), wrapped.size());
    // The last line keeps width minus three characters so that its "..." stays within the width; a
    // width of 3 or less leaves only "...".
    const uint32_t room = width > ELLIPSIS_LENGTH ? width - ELLIPSIS_LENGTH : 0;
    return wrapped.substr(0, TextWrap::pastCharacters(wrapped, lineStart, lineEnd, room)) + ELLIPSIS;
}

} // namespace vesk
