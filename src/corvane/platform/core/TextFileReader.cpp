#include "corvane/platform/core/TextFileReader.h"

#include <algorithm>

#include "corvane/platform/core/FileStream.h"

namespace vesk {

namespace {

constexpr int64_t sReadChunk = 65536;

} // namespace

bool TextFileReader::read(const char* path, int64_t maxBytes, std::string& text)
{
    text.clear();
    FileStream file(path, FileStream::OPEN_MODE_READ);
    if (!file.valid() || maxBytes < 0 || file.length() > maxBytes)
        return false;
    // Read until the file gives no more rather than trusting its measured
    // length, which may have changed since it was opened; one byte past the
    // cap is enough to refuse it.
    int64_t got = 0;
    do {
        const size_t start = text.size();
        const int64_t want = std::min(sReadChunk - 1, maxBytes - int64_t(start)) + 1;
        text.resize(start + size_t(want));
        got = file.read(&text[start], want);
        text.resize(start + size_t(got));
    } while (got > 0 && int64_t(text.size()) <= maxBytes);
    if (int64_t(text.size()) > maxBytes) {
        text.clear();
        return false;
    }
    const size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    return true;
}

} // namespace vesk
