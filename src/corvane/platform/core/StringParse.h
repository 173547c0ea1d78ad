#pragma once

#include <sstream>
#include <string>

#include "corvane/platform/core/vect.h"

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

// A vect as four floats x, y, z, w. Over any stream, so that it chains after
// other values; the vect changes only when all four were read.
std::istream& operator>>(std::istream& in, vect& v);
// The four floats in the stream's float form, separated by single spaces.
std::ostream& operator<<(std::ostream& out, const vect& v);

} // namespace vesk
