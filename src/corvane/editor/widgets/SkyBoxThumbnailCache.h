#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// The sky browser's previews by file: a file whose path and modification
// time are unchanged keeps its preview, so showing a folder again reads
// only what is new or changed.
class SkyBoxThumbnailCache
{
public:
    // The file's preview (null for a file that gives none), rendered when
    // the file is new or was modified since.
    SmartReference<TextureResource> get(const std::string& path);
    // Forgets every file not among the paths.
    void keepOnly(const std::vector<std::string>& paths);

private:
    struct Entry
    {
        int64_t mModified;
        SmartReference<TextureResource> mThumbnail;
    };

    std::map<std::string, Entry> mEntries;
};

} // namespace vesk
