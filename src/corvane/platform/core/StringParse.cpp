/*
 * Builds on std::stringstream in the classic locale, so numbers always use '.' whatever the global
 * locale. The readers share one stream position: skipSpace peeks without consuming, readLine and
 * readQuotedString consume their terminators, and readNumber rewinds to where a word started when
 * it fails. readFinite reads through readNumber into a scratch vector and copies out only a full
 * set of finite values.
 */
#include "corvane/platform/core/StringParse.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <vector>

#include "corvane/platform/core/Log.h"

namespace vesk {

StringParse::StringParse() : std::stringstream(std::ios::in | std::ios::out)
{
    imbue(std::locale::classic());
}

StringParse::StringParse(const std::string& text) : std::stringstream(text, std::ios::in | std::ios::out)
{
    imbue(std::locale::classic());
}

StringParse::StringParse(const char* text) : StringParse(std::string(text))
{
}

StringParse::StringParse(const std::string& text, const char* source) : StringParse(text)
{
    // A null source is stored as empty, which the log line shows as "memory".
    mSource = source ? source : "";
}

char StringParse::skipSpace(bool newlines)
{
    for (;;) {
        const int c = peek();
        if (c == traits_type::eof())
            return 0;
        const bool space = c == ' ' || c == '\t' || (newlines && (c == '\n' || c == '\r'));
        if (!space)
            return static_cast<char>(c);
        get();
    }
}

void StringParse::readLine(std::string& out, char delimiter)
{
    skipSpace(false);
    out.clear();
    char c;
    while (get(c)) {
        // The terminator is consumed and not stored.
        if ((delimiter != 0 && c == delimiter) || c == '\n' || c == '\r' || c == 0)
            break;
        out.push_back(c);
    }
    const size_t end = out.find_last_not_of(" \t");
    // A line of only blanks becomes empty.
    out.erase(end == std::string::npos ? 0 : end + 1);
}

void StringParse::readQuotedString(std::string& out)
{
    skipSpace(true);
    out.clear();
    bool opened = false;
    char c;
    while (get(c)) {
        if (c == '"') {
            // Without a closing quote everything to the end of the text is kept.
            if (opened)
                break;
            opened = true;
            continue;
        }
        out.push_back(c);
    }
}

bool StringParse::readNumber(float& value)
{
    std::istream& in = *this;
    if (skipSpace(true) == 0) {
        setstate(std::ios::failbit);
        return false;
    }
    const std::streampos start = tellg();
    // The float must also end at a blank or the text's end, so "0.5abc" is refused here and again
    // below, where from_chars stops before "abc".
    if (in >> value && endsWord())
        return true;
    // The stream takes only finite numbers: the word is read again to tell
    // a number it cannot hold from one that is no number at all.
    clear();
    seekg(start);
    std::string word;
    in >> word;
    // from_chars takes no leading '+', so one is skipped, but not before '-', so "+-1" stays
    // unparsable.
    const char* first = word.c_str() + (word.size() > 1 && word[0] == '+' && word[1] != '-' ? 1 : 0);
    const char* last = word.c_str() + word.size();
    double number = 0.0;
    const std::from_chars_result parsed = std::from_chars(first, last, number);
    const bool spelled = parsed.ptr == last && parsed.ptr != first &&
                         (parsed.ec == std::errc() || parsed.ec == std::errc::result_out_of_range);
    if (!spelled) {
        // The stream is left at the word's start with failbit set, so the word can be read again
        // after clear.
        clear();
        seekg(start);
        setstate(std::ios::failbit);
        return false;
    }
    // Beyond the float range (a double that overflowed included): infinite.
    const bool huge = parsed.ec != std::errc() || std::fabs(number) > std::numeric_limits<float>::max();
    value = huge ? std::numeric_limits<float>::infinity() : static_cast<float>(number);
    return true;
}

bool StringParse::endsWord()
{
    // A number read up to the end of the text leaves the stream at its end,
    // where peeking would fail it.
    if (eof())
        return true;
    const int next = peek();
    return next == traits_type::eof() || std::isspace(next);
}

bool StringParse::readFinite(float* destination, unsigned count, const char* field)
{
    std::vector<float> values(count);
    bool finite = true;
    for (float& value : values) {
        // A word that is no number ends the field at once with the stream failed; non-finite
        // values only mark it, so every value is still read.
        if (!readNumber(value))
            return false;
        finite = finite && std::isfinite(value);
    }
    if (finite) {
        std::copy(values.begin(), values.end(), destination);
        return true;
    }
    Log::error("ignoring field '%s' in %s: not a finite number", field, mSource.empty() ? "memory" : mSource.c_str());
    return false;
}

std::istream& operator>>(std::istream& in, vect& v)
{
    vect read;
    // The four floats go to a temporary, so a short read leaves v whole.
    if (in >> read.x >> read.y >> read.z >> read.w)
        v = read;
    return in;
}

std::ostream& operator<<(std::ostream& out, const vect& v)
{
    return out << v.x << ' ' << v.y << ' ' << v.z << ' ' << v.w;
}

} // namespace vesk
