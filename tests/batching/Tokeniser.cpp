/*
 * Walks the text once, keeping an offset and a line count, and hands each position to the
 * directive, comment or token reader, each of which leaves the offset past what it read. A
 * directive is consumed whole, so its words never become tokens; they go to the includes, the
 * directive words and the map of macros left defined.
 */
#include "Tokeniser.h"

#include <cctype>
#include <cstring>
#include <set>

namespace {

bool isWordStart(char c)
{
    // The cast keeps a negative char from reaching isalpha, where it is undefined.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The directives whose words are names: what a macro is, and what it is
// tested for. The others name nothing (#endif, #pragma) or are read apart
// (#include).
const std::set<std::string> sNamingVerbs = {"define", "undef", "if", "ifdef", "ifndef", "elif", "elifdef", "elifndef"};

} // namespace

std::vector<Token> Tokeniser::run()
{
    // About one token in three characters: the list seldom grows.
    mTokens.reserve(mText.size() / 3);
    // Spaces leave it set, so an indented `#` still opens a directive; a token or comment clears
    // it.
    bool lineStart = true;
    while (mAt < mText.size()) {
        const char c = mText[mAt];
        if (c == '\n') {
            ++mLine;
            ++mAt;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++mAt;
            continue;
        }
        if (c == '#' && lineStart)
            directive();
        else if (!comment())
            token();
        lineStart = false;
    }
    return std::move(mTokens);
}

bool Tokeniser::startsWith(const char* text) const
{
    // Near the end of the text compare takes only the characters left, so a prefix cut short never
    // matches.
    return mText.compare(mAt, std::char_traits<char>::length(text), text) == 0;
}

// Moves to the end of the line, or of the comment; counts the lines passed.
void Tokeniser::skipTo(const char* end, bool past)
{
    // Where the end is never found, the rest of the text is skipped.
    const std::size_t found = mText.find(end, mAt);
    const std::size_t stop =
        found == std::string::npos ? mText.size() : found + (past ? std::char_traits<char>::length(end) : 0);
    for (; mAt < stop; ++mAt)
        mLine += mText[mAt] == '\n';
}

bool Tokeniser::comment()
{
    // A line comment stops before its newline, so run counts that line and marks the next line's
    // start.
    if (startsWith("//"))
        skipTo("\n", false);
    else if (startsWith("/*"))
        skipTo("*/", true);
    else
        return false;
    return true;
}

// A directive runs to the end of its line and any line its backslash
// continues.
void Tokeniser::directive()
{
    // Taken before the loop, so a continued directive reports the line it starts on.
    const int line = mLine;
    std::size_t start = mAt + 1;
    while (mAt < mText.size() && mText[mAt] != '\n') {
        // The backslash is passed here and the newline by the ++mAt below, so the directive goes
        // on past that line.
        if (mText[mAt] == '\\' && mAt + 1 < mText.size() && mText[mAt + 1] == '\n')
            ++mLine, ++mAt;
        ++mAt;
    }
    // Spaces may stand between `#` and its verb: "#  define X" still gives "define".
    while (start < mAt && std::isspace(static_cast<unsigned char>(mText[start])))
        ++start;
    std::size_t verbEnd = start;
    while (verbEnd < mAt && isWordChar(mText[verbEnd]))
        ++verbEnd;
    const std::string verb = mText.substr(start, verbEnd - start);
    const std::string rest = mText.substr(verbEnd, mAt - verbEnd);
    if (verb == "include")
        return include(rest, line);
    if (!sNamingVerbs.count(verb))
        return;
    // For #define and #undef the first word read is the macro's name: "#define MAX(a, b)" gives
    // MAX. "#if 1" reads no word and stops here.
    const std::size_t firstWord = mDirectiveWords.size();
    readDirectiveWords(rest, line);
    if (firstWord == mDirectiveWords.size())
        return;
    const std::string& name = mDirectiveWords[firstWord].text;
    if (verb == "define")
        mMacros.emplace(name, line);
    else if (verb == "undef")
        mMacros.erase(name);
}

void Tokeniser::include(const std::string& rest, int line)
{
    // The opener picks the closer: `#include <vector>` gives "vector", angled; an include without
    // either mark, or without its closer, is not recorded.
    const std::size_t open = rest.find_first_of("\"<");
    if (open == std::string::npos)
        return;
    const std::size_t close = rest.find(rest[open] == '<' ? '>' : '"', open + 1);
    if (close != std::string::npos)
        mIncludes.push_back({rest.substr(open + 1, close - open - 1), rest[open] == '<', line});
}

// The names in a directive, its texts, numbers and comments aside.
void Tokeniser::readDirectiveWords(const std::string& rest, int line)
{
    for (std::size_t at = 0; at < rest.size();) {
        const char c = rest[at];
        const std::size_t start = at;
        if (rest.compare(at, 2, "//") == 0)
            return;
        if (rest.compare(at, 2, "/*") == 0) {
            const std::size_t end = rest.find("*/", at + 2);
            at = end == std::string::npos ? rest.size() : end + 2;
        } else if (c == '"' || c == '\'') {
            // A backslash skips the character after it, so an escaped quote does not end the text.
            for (++at; at < rest.size() && rest[at] != c; ++at)
                at += rest[at] == '\\';
            ++at;
        } else if (isWordChar(c)) {
            while (at < rest.size() && isWordChar(rest[at]))
                ++at;
            // Words starting with a digit are consumed whole but not kept: "1UL" gives no word
            // "UL".
            if (isWordStart(c))
                mDirectiveWords.push_back({Token::TOKEN_WORD, rest.substr(start, at - start), line});
        } else {
            ++at;
        }
    }
}

void Tokeniser::push(Token::Kind kind, std::size_t start)
{
    mTokens.push_back({kind, mText.substr(start, mAt - start), mLine});
}

void Tokeniser::token()
{
    const std::size_t start = mAt;
    const char c = mText[mAt];
    if (isWordStart(c)) {
        while (mAt < mText.size() && isWordChar(mText[mAt]))
            ++mAt;
        // A word ending in R just before a quote is a raw text's prefix (R, LR, u8R), read from
        // the word's start.
        if (mAt < mText.size() && mText[mAt] == '"' && mText[mAt - 1] == 'R')
            return rawText(start);
        push(Token::TOKEN_WORD, start);
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && mAt + 1 < mText.size() && std::isdigit(static_cast<unsigned char>(mText[mAt + 1])))) {
        number(start);
    } else if (c == '"' || c == '\'') {
        quoted(c);
        push(Token::TOKEN_TEXT, start);
    } else {
        // Only `::` and `->` are joined; `>>` stays two marks, so it can close two template
        // argument lists.
        mAt += startsWith("::") || startsWith("->") ? 2 : 1;
        push(Token::TOKEN_MARK, start);
    }
}

// Digit separators and exponent signs belong to the number.
void Tokeniser::number(std::size_t start)
{
    while (mAt < mText.size()) {
        const char c = mText[mAt];
        // A sign belongs to the number only after an exponent letter: "1e-5" and "0x1p+3" are one
        // token each, and "1'000" is one too.
        const bool sign = (c == '+' || c == '-') && std::strchr("eEpP", mText[mAt - 1]);
        if (!isWordChar(c) && c != '.' && c != '\'' && !sign)
            break;
        ++mAt;
    }
    push(Token::TOKEN_NUMBER, start);
}

void Tokeniser::quoted(char quote)
{
    // Backslashes skip the next character; newlines inside the text still count as lines.
    for (++mAt; mAt < mText.size() && mText[mAt] != quote; ++mAt) {
        if (mText[mAt] == '\\')
            ++mAt;
        else if (mText[mAt] == '\n')
            ++mLine;
    }
    ++mAt;
}

// R"delimiter( ... )delimiter", with any prefix.
void Tokeniser::rawText(std::size_t start)
{
    const std::size_t open = mText.find('(', mAt);
    // The delimiter lies between the quote and `(`: R"xy(...)xy" ends at ")xy\"".
    const std::string end = ")" + mText.substr(mAt + 1, open - mAt - 1) + "\"";
    // Skipping from `(` with skipTo counts the lines the raw text spans.
    mAt = open;
    skipTo(end.c_str(), true);
    push(Token::TOKEN_TEXT, start);
}
