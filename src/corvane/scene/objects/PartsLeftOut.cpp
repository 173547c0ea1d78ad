#include "corvane/scene/objects/PartsLeftOut.h"

#include "corvane/platform/core/Utf8.h"

namespace vesk {

namespace {

// A name from a damaged file may hold anything: a control character would
// start a line of its own in the box, and a name of megabytes would fill it.
// Broken UTF-8 is left to the box, which shows every text as valid UTF-8.
std::string shown(const std::string& name)
{
    std::string out;
    size_t characters = 0;
    for (const char byte : name) {
        if (!Utf8::continues(byte) && ++characters > PartsLeftOut::sNameLimit)
            return out + "...";
        const unsigned char code = static_cast<unsigned char>(byte);
        out += code < 0x20 || code == 0x7f ? '?' : byte;
    }
    return out;
}

} // namespace

void PartsLeftOut::note(const char* words)
{
    ++mCount;
    if (mNamed.size() < sNamedLimit)
        mNamed.emplace_back(words);
}

void PartsLeftOut::note(const char* words, const std::string& name)
{
    note((std::string(words) + " \"" + shown(name) + "\"").c_str());
}

void PartsLeftOut::add(const PartsLeftOut& more)
{
    mCount += more.mCount;
    for (const std::string& named : more.mNamed)
        if (mNamed.size() < sNamedLimit)
            mNamed.push_back(named);
}

std::string PartsLeftOut::describe() const
{
    std::string text = std::to_string(mCount) + (mCount == 1 ? " part of it could not be read and is left out:"
                                                             : " parts of it could not be read and are left out:");
    for (const std::string& named : mNamed)
        text += "\n" + named;
    const uint32_t unnamed = mCount - uint32_t(mNamed.size());
    if (unnamed > 0)
        text += "\nand " + std::to_string(unnamed) + " more";
    return text;
}

} // namespace vesk
