#pragma once

#include <string>

namespace vesk {

// An object whose whole-file form is a text (preferences, post-effect presets).
class Stringable
{
public:
    virtual ~Stringable() = default;
    virtual bool toString(std::string& out) const = 0;
    // The source names the file the text came from in messages; null for a
    // text that lives only in memory.
    virtual bool fromString(const std::string& text, const char* source) = 0;
    bool fromString(const std::string& text) { return fromString(text, nullptr); }

    // The file's text up to its first NUL byte, through fromString; false,
    // with nothing changed, when the file cannot be read or is larger than
    // any such text (16 MiB).
    bool fromFile(const char* path);
    // The text as the whole file; false when it could not be written whole.
    bool toFile(const char* path) const;
};

} // namespace vesk
