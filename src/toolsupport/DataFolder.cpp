#include "toolsupport/DataFolder.h"

#include <unistd.h>

#include <string>

#include "corvane/platform/services/FileSystem.h"

namespace vesk {

namespace {

bool holdsData()
{
    return access("data/shader/mat/mat.vert", R_OK) == 0;
}

} // namespace

std::string callerPath(const char* given)
{
    if (!given || !*given)
        return "";
    return FileSystem::makeAbsolutePath(given, FileSystem::getAppDirectory());
}

bool moveToDataFolder()
{
    if (holdsData())
        return true;
    char executable[4096];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (length <= 0)
        return false;
    executable[length] = '\0';
    const std::string build = FileSystem::getDirectoryOf(executable) + "..";
    return chdir(build.c_str()) == 0 && holdsData();
}

} // namespace vesk
