#include "corvane/scene/import/ImportLibraryLog.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/Logger.hpp>

#include <cstring>
#include <string_view>

#include "corvane/platform/core/Utf8.h"

namespace vesk {

// The library's logger interface, passing on its warnings and errors by
// their severity, whatever they say.
class ImportLibraryLog::Listener final : public Assimp::Logger
{
public:
    explicit Listener(ImportLibraryLog& log) : mLog(log) {}

    // Nothing is written anywhere but to the log that made this listener.
    bool attachStream(Assimp::LogStream*, unsigned int) override { return false; }
    bool detachStream(Assimp::LogStream*, unsigned int) override { return false; }

private:
    void OnDebug(const char*) override {}
    void OnVerboseDebug(const char*) override {}
    void OnInfo(const char*) override {}
    void OnWarn(const char* message) override { mLog.keep(message); }
    void OnError(const char* message) override { mLog.keep(message); }

    ImportLibraryLog& mLog;
};

namespace {

// What the library says that means nothing to a user, in plain words: its
// stand-in for a message longer than it passes on, and the messages of the
// exceptions it catches that are only their type's name.
const struct
{
    const char* said;
    const char* plain;
} sPlainWords[] = {
    {"<fixme: long message discarded>", "a message too long to be shown"},
    {"std::bad_alloc", "not enough memory"},
    {"std::bad_array_new_length", "a size beyond any machine's memory"},
};
// Any other message that is one name from the library's code ("std::...",
// "vector::reserve") says no more than this.
const char* const sCodeNameWords = "an error inside the import library";

} // namespace

std::string_view ImportLibraryLog::plainWords(std::string_view message)
{
    for (const auto& row : sPlainWords)
        if (message == row.said)
            return row.plain;
    const bool oneWord = message.find_first_of(" \t\r\n") == std::string_view::npos;
    return oneWord && message.find("::") != std::string_view::npos ? sCodeNameWords : message;
}

namespace {

// A byte as a line keeps it.
char shown(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < ' ' || u == 0x7f ? ' ' : c;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the run of digits that starts at `at`.
size_t digitsEnd(const char* text, size_t at, size_t length)
{
    while (at < length && isDigit(text[at]))
        ++at;
    return at;
}

} // namespace

ImportLibraryLog::ImportLibraryLog()
{
    // The library owns its logger and deletes it when it is replaced.
    Assimp::DefaultLogger::set(new Listener(*this));
}

ImportLibraryLog::~ImportLibraryLog()
{
    Assimp::DefaultLogger::kill();
}

std::string_view ImportLibraryLog::held(std::string_view message, bool& cut)
{
    std::string_view text = plainWords(message);
    cut = text.size() > sMaxLineBytes;
    if (!cut)
        return text;
    size_t end = sMaxLineBytes - sCutMark.size();
    while (end > 0 && Utf8::continues(text[end]))
        --end;
    return text.substr(0, end);
}

std::string ImportLibraryLog::line(std::string_view message)
{
    bool cut = false;
    std::string text(held(message, cut));
    for (char& c : text)
        c = shown(c);
    return cut ? text + std::string(sCutMark) : text;
}

void ImportLibraryLog::keep(const char* message)
{
    // One byte past a line's room tells a message that must be cut.
    size_t said = message ? strnlen(message, sMaxLineBytes + 1) : 0;
    // The library may end a message with its own line break.
    const bool whole = said <= sMaxLineBytes || message[said] == '\0';
    while (whole && said > 0 && static_cast<unsigned char>(message[said - 1]) <= ' ')
        --said;
    if (said == 0)
        return;
    bool cut = false;
    const std::string_view text = held(std::string_view(message, said), cut);
    for (size_t i = 0; i < mLineCount; ++i) {
        const Match found = match(mLines[i], text, cut);
        if (found == MATCH_NONE)
            continue;
        ++mLines[i].times;
        mLines[i].numbersDiffer = mLines[i].numbersDiffer || found == MATCH_NUMBERS;
        return;
    }
    const size_t length = text.size() + (cut ? sCutMark.size() : 0);
    if (mLineCount == sMaxLines || length >= sMaxBytes - mBytes) {
        ++mLeftOut;
        return;
    }
    mLines[mLineCount++] = Line{mBytes, length, 1, false, cut};
    for (const char c : text)
        mText[mBytes++] = shown(c);
    if (cut)
        for (const char c : sCutMark)
            mText[mBytes++] = c;
    mText[mBytes++] = '\n';
}

// Runs of digits are compared as numbers that may differ; every other byte
// must be the same, and a cut line matches only a text cut as well.
ImportLibraryLog::Match ImportLibraryLog::match(const Line& line, std::string_view text, bool cut) const
{
    if (line.cut != cut)
        return MATCH_NONE;
    const char* kept = mText + line.start;
    const size_t keptLength = line.length - (cut ? sCutMark.size() : 0);
    const size_t length = text.size();
    size_t i = 0, j = 0;
    bool numbersDiffer = false;
    while (i < keptLength && j < length) {
        if (isDigit(kept[i]) && isDigit(text[j])) {
            const size_t keptEnd = digitsEnd(kept, i, keptLength), textEnd = digitsEnd(text.data(), j, length);
            numbersDiffer = numbersDiffer || text.substr(j, textEnd - j) != std::string_view(kept + i, keptEnd - i);
            i = keptEnd;
            j = textEnd;
        } else if (kept[i++] != shown(text[j++])) {
            return MATCH_NONE;
        }
    }
    if (i != keptLength || j != length)
        return MATCH_NONE;
    return numbersDiffer ? MATCH_NUMBERS : MATCH_SAME;
}

std::string ImportLibraryLog::words() const
{
    std::string words;
    uint64_t leftOut = mLeftOut;
    for (size_t i = 0; i < mLineCount; ++i) {
        const Line& line = mLines[i];
        std::string shownLine(mText + line.start, line.length);
        if (line.times > 1)
            shownLine +=
                " (" + std::to_string(line.times) + (line.numbersDiffer ? " times, numbers differing)" : " times)");
        shownLine += '\n';
        // A count can take the room of a line after it, which is then left
        // out as a whole.
        if (words.size() + shownLine.size() > sMaxBytes) {
            leftOut += line.times;
            continue;
        }
        words += shownLine;
    }
    if (leftOut != 0)
        words += std::to_string(leftOut) + " more of the import library's words left out\n";
    return words;
}

} // namespace vesk
