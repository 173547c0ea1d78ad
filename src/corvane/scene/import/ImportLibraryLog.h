#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// The import library's logger while one lives (one at a time), keeping its
// warnings and errors in its own words, a line each: what it says of the
// parts of a file it skips or leaves out is among them, beside notes of
// what it took in their stead (a default material for a mesh without one),
// which its severities do not tell apart. Its debug and information
// messages tell of nothing lost and are not kept. A line keeps no control
// character (each becomes a blank), so that a name taken from the file
// cannot start a line of its own. What means nothing to a user (the type
// name of an exception the library caught, its stand-in for a message too
// long for it) is put in plain words. The library may say one thing for
// every vertex or key of a file: a line said again, or again but for its
// numbers, is kept once and counted. A hostile file can make the library
// say a great deal: at most sMaxLines different lines of sMaxBytes bytes in
// all are kept, in place, so that keeping them allocates nothing while the
// library may be running out of memory; what is said beyond is counted. A
// line longer than the whole room (its refusal may quote a file's text at
// any length) is cut to fit it, ending in sCutMark.
class ImportLibraryLog
{
public:
    static constexpr size_t sMaxLines = 16;
    static constexpr size_t sMaxBytes = 2048;
    // A line with its newline fits the room.
    static constexpr size_t sMaxLineBytes = sMaxBytes - 1;
    static constexpr std::string_view sCutMark = "...";

    ImportLibraryLog();
    ~ImportLibraryLog();
    ImportLibraryLog(const ImportLibraryLog&) = delete;
    ImportLibraryLog& operator=(const ImportLibraryLog&) = delete;

    // The kept lines, each ending in a newline, one said more than once with
    // its count ("... (86 times)", "... (16 times, numbers differing)"), at
    // most sMaxBytes bytes of them; then, when more was said, the line "N
    // more of the import library's words left out".
    std::string words() const;
    // A message of the library's in plain words: the message itself unless
    // it means nothing to a user.
    static std::string_view plainWords(std::string_view message);
    // A message of the library's as a line of ours shows it (a refusal):
    // in plain words, controls as blanks, at most sMaxLineBytes bytes.
    static std::string line(std::string_view message);

private:
    class Listener;

    // A kept line: where its text lies (its cut mark among it), and how
    // often it was said.
    struct Line
    {
        size_t start;
        size_t length;
        uint64_t times;
        bool numbersDiffer;
        bool cut;
    };
    enum Match
    {
        MATCH_NONE,
        MATCH_SAME,
        MATCH_NUMBERS
    };

    void keep(const char* message);
    // The plain words of a message, cut on a character's start so that they
    // and sCutMark fit sMaxLineBytes when they do not fit alone (cut then
    // tells so).
    static std::string_view held(std::string_view message, bool& cut);
    // Whether the text, as it would be kept, is the line's.
    Match match(const Line& line, std::string_view text, bool cut) const;

    char mText[sMaxBytes];
    Line mLines[sMaxLines];
    size_t mBytes = 0;
    size_t mLineCount = 0;
    uint64_t mLeftOut = 0;
};

} // namespace vesk
