/*
 * Keeps one rendered sky preview per file path, stamped with the file's modification time. get
 * renders through SkyBoxThumbnail::render only on a miss or a changed time; keepOnly prunes the
 * paths no longer listed.
 */
#include "corvane/editor/widgets/SkyBoxThumbnailCache.h"

#include <algorithm>

#include "corvane/editor/widgets/SkyBoxThumbnail.h"
#include "corvane/platform/core/FileQuery.h"

namespace vesk {

SmartReference<TextureResource> SkyBoxThumbnailCache::get(const std::string& path)
{
    // A failed render is cached too, so a file that gives no preview is not read again until its
    // modification time changes.
    const int64_t modified = FileQuery::fileModificationTime(path.c_str());
    const auto found = mEntries.find(path);
    if (found != mEntries.end() && found->second.mModified == modified)
        return found->second.mThumbnail;
    const SmartReference<TextureResource> thumbnail = SkyBoxThumbnail::render(path.c_str());
    mEntries[path] = Entry{modified, thumbnail};
    return thumbnail;
}

void SkyBoxThumbnailCache::keepOnly(const std::vector<std::string>& paths)
{
    for (auto entry = mEntries.begin(); entry != mEntries.end();) {
        if (std::find(paths.begin(), paths.end(), entry->first) == paths.end())
            entry = mEntries.erase(entry);
        else
            ++entry;
    }
}

} // namespace vesk
