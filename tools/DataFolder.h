// The working folder of a tool that builds shaders: the one that holds
// "data", as the application runs.
#pragma once

#include <unistd.h>

#include <string>

#include "corvane/platform/services/FileSystem.h"

namespace corvane_tools {

// "data": the working folder, else the build folder above build/tools.
inline bool moveToDataFolder()
{
    if (access("data/shader/mat/mat.vert", R_OK) == 0)
        return true;
    char executable[4096];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (length <= 0)
        return false;
    executable[length] = '\0';
    const std::string build = vesk::FileSystem::getDirectoryOf(executable) + "..";
    return chdir(build.c_str()) == 0 && access("data/shader/mat/mat.vert", R_OK) == 0;
}

} // namespace corvane_tools
