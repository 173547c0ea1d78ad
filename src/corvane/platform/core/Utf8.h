#pragma once

#include <string>

namespace vesk {

// The shape of UTF-8 text, for code that counts its characters or hands it
// to a program that refuses anything else, and whether the locale such a
// program runs in reads it.
class Utf8
{
public:
    // The text with each broken part replaced by U+FFFD: a byte that starts
    // no character, or the longest start of a character that stops short
    // (overlong forms, surrogates and values past U+10FFFF never start
    // one). Well-formed text comes back as it is.
    static std::string valid(const std::string& text);

    // Whether the byte is one of those after the first of a character.
    static bool continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
    static bool isAscii(const char* text);

    // Whether the locale that the environment names for characters (LC_ALL,
    // else LC_CTYPE, else LANG), which a program we start takes, exists and
    // reads UTF-8. The process's own locale stays "C" whatever it says.
    static bool environmentLocaleIsUtf8();

private:
    // The bytes of the well-formed character at the offset; 0 when none
    // starts there, with `broken` set to the bytes to replace.
    static size_t characterLength(const std::string& text, size_t at, size_t& broken);
};

} // namespace vesk
