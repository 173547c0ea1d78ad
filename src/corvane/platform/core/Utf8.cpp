#include "corvane/platform/core/Utf8.h"

#include <cstdint>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace vesk {

namespace {

// The characters of more than one byte, by their first byte (Unicode's table
// of well-formed byte sequences): how many bytes they take, and the range of
// their second byte, which rules out overlong forms, surrogates and values
// past U+10FFFF. Every later byte is 0x80 to 0xBF.
struct Lead {
    uint8_t first, last;
    uint8_t length;
    uint8_t secondLow, secondHigh;
};

const Lead sLeads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

const char sReplacement[] = "\xEF\xBF\xBD";

} // namespace

std::string Utf8::valid(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        size_t broken = 0;
        const size_t length = characterLength(text, at, broken);
        if (length > 0)
            out.append(text, at, length);
        else
            out += sReplacement;
        at += length > 0 ? length : broken;
    }
    return out;
}

bool Utf8::isAscii(const char* text)
{
    for (; *text; ++text) {
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    }
    return true;
}

bool Utf8::environmentLocaleIsUtf8()
{
    const locale_t named = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    const bool utf8 = named && std::strcmp(nl_langinfo_l(CODESET, named), "UTF-8") == 0;
    if (named)
        freelocale(named);
    return utf8;
}

size_t Utf8::characterLength(const std::string& text, size_t at, size_t& broken)
{
    const uint8_t first = static_cast<uint8_t>(text[at]);
    broken = 1;
    if (first < 0x80)
        return 1;
    for (const Lead& lead : sLeads) {
        if (first < lead.first || first > lead.last)
            continue;
        for (size_t next = 1; next < lead.length; ++next) {
            if (at + next >= text.size())
                return 0;
            const uint8_t byte = static_cast<uint8_t>(text[at + next]);
            const bool fits = next == 1 ? byte >= lead.secondLow && byte <= lead.secondHigh : continues(text[at + next]);
            if (!fits)
                return 0;
            broken = next + 1;
        }
        return lead.length;
    }
    return 0;
}

} // namespace vesk
