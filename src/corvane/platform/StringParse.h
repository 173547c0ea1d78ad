#pragma once

#include <sstream>
#include <string>

namespace vesk {

// The parser of every text format of the system: a read-write string stream
// over a copy of a text, always in the "C" locale, with additions for lines,
// quoted strings and vectors.
class StringParse : public std::stringstream
{
public:
    StringParse();
    explicit StringParse(const std::string& text);
    explicit StringParse(const char* text);

    // Skips spaces and tabs (and line ends when asked); returns the next
    // character without taking it, 0 at the end.
    char skipSpace(bool newlines);
    // One line, or one item ended by the delimiter (0: line ends only).
    void readLine(std::string& out, char delimiter);
    // The text up to the second double quote; characters before the first count.
    void readQuotedString(std::string& out);
};

} // namespace vesk
