#pragma once

#include <assimp/IOSystem.hpp>

#include <string>

#include "corvane/platform/core/Stream.h"

namespace vesk {

class FBXStreamTranslator;

// The import library's file system for one import: it knows exactly one
// file, the import's own path, read from the open stream, and refuses every
// other name, so a model cannot make the import read other files.
class FBXIOSystem final : public Assimp::IOSystem
{
public:
    FBXIOSystem(Stream& stream, const char* path) : mStream(stream), mPath(path) {}

    bool Exists(const char* path) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode) override;
    void Close(Assimp::IOStream* file) override;

    // The translator whose window matches the stream's position.
    const FBXStreamTranslator* mActive = nullptr;

private:
    Stream& mStream;
    std::string mPath;
};

} // namespace vesk
