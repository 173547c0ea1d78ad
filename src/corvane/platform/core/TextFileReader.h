#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// Reads a whole text file under a size cap that each caller names for its
// own kind of file (material texts, fonts, presets, shader code).
class TextFileReader
{
public:
    // The file's text up to its first NUL byte. False, with the text left
    // empty, when the file does not open for reading (a folder does not) or
    // holds more than maxBytes, however much it grows while being read.
    static bool read(const char* path, int64_t maxBytes, std::string& text);
};

} // namespace vesk
