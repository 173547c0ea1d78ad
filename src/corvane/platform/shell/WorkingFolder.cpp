#include "corvane/platform/shell/WorkingFolder.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "corvane/platform/core/Log.h"

namespace vesk {

bool WorkingFolder::settle()
{
    if (!isRoot())
        return true;
    char* folder = SDL_GetBasePath();
    const bool moved = folder && chdir(folder) == 0;
    if (!moved)
        Log::error("Cannot change to the program's folder: %s", folder ? std::strerror(errno) : SDL_GetError());
    SDL_free(folder);
    return moved;
}

std::string WorkingFolder::getProgramFolder()
{
    char* folder = SDL_GetBasePath();
    const std::string path = folder ? folder : "";
    SDL_free(folder);
    return path;
}

bool WorkingFolder::isRoot()
{
    // A folder too long to read is certainly not the root.
    char folder[PATH_MAX];
    return getcwd(folder, sizeof(folder)) && std::strcmp(folder, "/") == 0;
}

} // namespace vesk
