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
    // A text from a file, which readFinite's lines name.
    StringParse(const std::string& text, const char* source);

    // Skips spaces and tabs (and line ends when asked); returns the next
    // character without taking it, 0 at the end.
    char skipSpace(bool newlines);
    // One line, or one item ended by the delimiter (0: line ends only).
    void readLine(std::string& out, char delimiter);
    // The text up to the second double quote; characters before the first count.
    void readQuotedString(std::string& out);

    // Numbers and words as the standard stream reads them, except that a
    // failed read leaves the target unchanged (the standard stream stores 0
    // or the nearest limit): readers keep their defaults for fields a text
    // gets wrong. These return this parser, so a chain stays on them.
    using std::stringstream::operator>>;
    StringParse& operator>>(bool& value) { return readInto(value); }
    StringParse& operator>>(short& value) { return readInto(value); }
    StringParse& operator>>(unsigned short& value) { return readInto(value); }
    StringParse& operator>>(int& value) { return readInto(value); }
    StringParse& operator>>(unsigned& value) { return readInto(value); }
    StringParse& operator>>(long& value) { return readInto(value); }
    StringParse& operator>>(unsigned long& value) { return readInto(value); }
    StringParse& operator>>(long long& value) { return readInto(value); }
    StringParse& operator>>(unsigned long long& value) { return readInto(value); }
    StringParse& operator>>(float& value) { return readInto(value); }
    StringParse& operator>>(double& value) { return readInto(value); }
    StringParse& operator>>(std::string& value) { return readInto(value); }

    // The values of a field that must be finite, each a whole word read as
    // a number is read above ("0.5abc" is none); true when they were stored.
    // False, with the stream failed, when one does not read. Numbers that
    // are not all finite ("nan", "inf", or beyond the float range) leave the
    // destination as it was and give false with a line that names the field
    // and the file, the stream still good: the parse may go on after them.
    bool readFinite(float* destination, unsigned count, const char* field);

private:
    // One number; a word the stream refuses still counts when it spells a
    // number that no finite float holds.
    bool readNumber(float& value);
    // Whether the next character ends the word just read.
    bool endsWord();

    // The file the text came from; empty for a text that lives only in memory.
    std::string mSource;

    template <typename T>
    StringParse& readInto(T& value)
    {
        T read{};
        if (static_cast<std::istream&>(*this) >> read)
            value = read;
        return *this;
    }
};

// A vect as four floats x, y, z, w. Over any stream, so that it chains after
// other values; the vect changes only when all four were read.
std::istream& operator>>(std::istream& in, vect& v);
// The four floats in the stream's float form, separated by single spaces.
std::ostream& operator<<(std::ostream& out, const vect& v);

} // namespace vesk
