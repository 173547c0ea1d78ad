#include "corvane/platform/core/Stringable.h"

#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/FileStream.h"

namespace vesk {

namespace {

constexpr int64_t kReadChunk = 65536;

} // namespace

bool Stringable::fromFile(const char* path)
{
    FileStream file(path, FileStream::OPEN_MODE_READ);
    if (!file.valid())
        return false;
    // Read until the file gives no more rather than trusting its measured
    // length, which may have changed since it was opened.
    std::string text;
    int64_t got = 0;
    do {
        const size_t start = text.size();
        text.resize(start + kReadChunk);
        got = file.read(&text[start], kReadChunk);
        text.resize(start + static_cast<size_t>(got));
    } while (got > 0);
    const size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    return fromString(text);
}

bool Stringable::toFile(const char* path) const
{
    std::string text;
    if (!toString(text))
        return false;
    // A write that fails part way keeps the old file.
    FileReplacement file;
    if (!file.open(path))
        return false;
    const int64_t size = static_cast<int64_t>(text.size());
    return file.commit(file.getStream().write(text.data(), size) == size);
}

} // namespace vesk
