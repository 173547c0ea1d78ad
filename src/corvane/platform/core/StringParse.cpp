#include "corvane/platform/core/StringParse.h"

#include <locale>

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
        if ((delimiter != 0 && c == delimiter) || c == '\n' || c == '\r' || c == 0)
            break;
        out.push_back(c);
    }
    const size_t end = out.find_last_not_of(" \t");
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
            if (opened)
                break;
            opened = true;
            continue;
        }
        out.push_back(c);
    }
}

std::istream& operator>>(std::istream& in, vect& v)
{
    vect read;
    if (in >> read.x >> read.y >> read.z >> read.w)
        v = read;
    return in;
}

std::ostream& operator<<(std::ostream& out, const vect& v)
{
    return out << v.x << ' ' << v.y << ' ' << v.z << ' ' << v.w;
}

} // namespace vesk
