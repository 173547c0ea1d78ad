/*
 * Finds or makes the per-device shader folder and fills a key-to-path listing from the files it
 * holds. buildListing empties both function-local statics first, so a failed step leaves the
 * folder as far as it got and the listing empty.
 */
#include "corvane/platform/resource/ShaderCompilerCache.h"

#include <cstdio>
#include <vector>

#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/core/UserFolders.h"

namespace vesk {

void ShaderCompilerCache::buildListing(const char* deviceId)
{
    std::string& folder = cacheDirectory();
    folder.clear();
    diskListing().clear();
    if (!deviceId || !UserFolders::getAppDataDirectory(folder, "Veskarin Corvane") || folder.empty())
        return;
    folder += "/cache";
    if (!FileQuery::createFolder(folder.c_str()))
        return;
    // For example, deviceId "gpu7" gives ".../cache/gpu7_r0". The listing is read only when this
    // last createFolder succeeds.
    folder.append("/").append(deviceId).append("_r0");
    if (FileQuery::createFolder(folder.c_str()))
        listFolder();
}

const std::string& ShaderCompilerCache::getCacheDirectory()
{
    return cacheDirectory();
}

const std::map<uint64_t, std::string>& ShaderCompilerCache::getDiskListing()
{
    return diskListing();
}

std::string& ShaderCompilerCache::cacheDirectory()
{
    static std::string sCacheDir;
    return sCacheDir;
}

std::map<uint64_t, std::string>& ShaderCompilerCache::diskListing()
{
    static std::map<uint64_t, std::string> sDisk;
    return sDisk;
}

void ShaderCompilerCache::listFolder()
{
    std::vector<std::string> paths;
    FileQuery::listDirectory(paths, cacheDirectory().c_str(), FileType::ANY);
    for (const std::string& path : paths) {
        unsigned long long key = 0;
        // Only the leading hexadecimal digits decide the key, so "1f2e.o" gives 0x1f2e. A name
        // that does not start with one maps to 0.
        if (std::sscanf(FilePath::removeDirectory(path.c_str()).c_str(), "%llx.o", &key) != 1)
            key = 0;
        diskListing()[key] = path;
    }
}

} // namespace vesk
