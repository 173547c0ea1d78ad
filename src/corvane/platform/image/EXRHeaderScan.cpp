#include "corvane/platform/image/EXRHeaderScan.h"

#include "corvane/platform/image/CodecBytes.h"

#include <algorithm>
#include <cstdint>

namespace vesk {

namespace {

constexpr uint8_t sMagic[4] = {0x76, 0x2f, 0x31, 0x01};
// The version word's flag for files of several parts, each with a header.
constexpr uint32_t sMultiPartFlag = 0x1000;
// The library's longest attribute, type or channel name.
constexpr size_t sMaxNameLength = 255;
// A channel entry after its name: type, linear flag, padding, sampling.
constexpr int64_t sChannelBytes = 16;

// The attribute types whose values the library reads at a fixed length,
// whatever size the file declares for them.
struct FixedType
{
    const char* name;
    int64_t bytes;
};

constexpr FixedType sFixedTypes[] = {
    {"box2i", 16},      {"box2f", 16},    {"chromaticities", 32}, {"compression", 1}, {"deepImageState", 1},
    {"double", 8},      {"envmap", 1},    {"float", 4},           {"int", 4},         {"keycode", 28},
    {"lineOrder", 1},   {"m33f", 36},     {"m33d", 72},           {"m44f", 64},       {"m44d", 128},
    {"rational", 8},    {"tiledesc", 9},  {"timecode", 8},        {"v2i", 8},         {"v2f", 8},
    {"v2d", 16},        {"v3i", 12},      {"v3f", 12},            {"v3d", 24},
};

const FixedType* findFixedType(const std::string& type)
{
    for (const FixedType& fixed : sFixedTypes) {
        if (type == fixed.name)
            return &fixed;
    }
    return nullptr;
}

} // namespace

bool EXRHeaderScan::check(Stream& stream, std::string& failure)
{
    const int64_t start = stream.getPosition();
    uint8_t opening[8];
    bool fits = true;
    if (stream.read(opening, 8) == 8 && std::equal(opening, opening + 4, sMagic))
        fits = checkHeaders(stream, (CodecBytes::getLE32(opening + 4) & sMultiPartFlag) != 0, failure);
    stream.setPosition(start);
    return fits;
}

bool EXRHeaderScan::checkHeaders(Stream& stream, bool multiPart, std::string& failure)
{
    for (;;) {
        unsigned attributes = 0;
        Verdict verdict = VERDICT_NEXT;
        while ((verdict = checkAttribute(stream, failure)) == VERDICT_NEXT)
            ++attributes;
        if (verdict == VERDICT_TOO_LARGE)
            return false;
        // One header, or a list of them that an empty header closes.
        if (verdict == VERDICT_STOP || !multiPart || attributes == 0)
            return true;
    }
}

EXRHeaderScan::Verdict EXRHeaderScan::checkAttribute(Stream& stream, std::string& failure)
{
    std::string name;
    if (!readName(stream, name))
        return VERDICT_STOP;
    if (name.empty())
        return VERDICT_HEADER_END;
    std::string type;
    uint8_t sizeBytes[4];
    if (!readName(stream, type) || stream.read(sizeBytes, 4) != 4)
        return VERDICT_STOP;
    const int32_t size = static_cast<int32_t>(CodecBytes::getLE32(sizeBytes));
    if (size < 0)
        return VERDICT_STOP;
    if (const FixedType* fixed = findFixedType(type))
        return stream.seek(fixed->bytes) ? VERDICT_NEXT : VERDICT_STOP;
    if (type == "chlist")
        return skipChannels(stream) ? VERDICT_NEXT : VERDICT_STOP;
    // Every other type reserves its declared size.
    if (size > stream.length() - stream.getPosition()) {
        failure = "attribute \"" + name + "\" claims " + std::to_string(size) + " bytes, more than the file holds";
        return VERDICT_TOO_LARGE;
    }
    // Float vectors read whole floats only.
    const int32_t used = type == "floatvector" ? size & ~3 : size;
    return stream.seek(used) ? VERDICT_NEXT : VERDICT_STOP;
}

bool EXRHeaderScan::skipChannels(Stream& stream)
{
    for (;;) {
        std::string name;
        if (!readName(stream, name))
            return false;
        if (name.empty())
            return true;
        if (!stream.seek(sChannelBytes))
            return false;
    }
}

bool EXRHeaderScan::readName(Stream& stream, std::string& name)
{
    char c = 0;
    while (stream.read(&c, 1) == 1) {
        if (c == '\0')
            return true;
        if (name.size() == sMaxNameLength)
            return false;
        name.push_back(c);
    }
    return false;
}

} // namespace vesk
