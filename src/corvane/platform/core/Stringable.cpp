#include "corvane/platform/core/Stringable.h"

#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/TextFileReader.h"

namespace vesk {

namespace {

// Preferences and presets are a few kilobytes; anything this large is not one.
constexpr int64_t sMaxTextBytes = 16 << 20;

} // namespace

bool Stringable::fromFile(const char* path)
{
    std::string text;
    if (!TextFileReader::read(path, sMaxTextBytes, text))
        return false;
    return fromString(text, path);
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
