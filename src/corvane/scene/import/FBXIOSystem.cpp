/*
 * Opens only the import's own path, and only for reading, from the given stream.
 */
#include "corvane/scene/import/FBXIOSystem.h"

#include <cstring>

#include "corvane/scene/import/FBXStreamTranslator.h"

namespace vesk {

bool FBXIOSystem::Exists(const char* path) const
{
    return path && mPath == path;
}

Assimp::IOStream* FBXIOSystem::Open(const char* path, const char* mode)
{
    // Any mode with 'w', 'a' or '+' is refused; each open makes a new translator over the same
    // stream.
    if (!Exists(path) || !mode || std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'))
        return nullptr;
    return new FBXStreamTranslator(mStream, *this);
}

void FBXIOSystem::Close(Assimp::IOStream* file)
{
    // Clears mActive so it never points at a deleted translator.
    if (file == mActive)
        mActive = nullptr;
    delete file;
}

} // namespace vesk
