#include "corvane/platform/shell/WorkingFolder.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <unistd.h>

#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/services/PanelFolder.h"

namespace vesk {

namespace {

// Where "data" may lie, relative to the program's folder, in the order they
// are tried after the working folder.
const char* const sProgramPlaces[] = {"", "../", "../share/corvane"};

} // namespace

bool WorkingFolder::settle(std::vector<std::string>& searched)
{
    return settleFrom(getProgramFolder(), searched);
}

bool WorkingFolder::settleFrom(const std::string& programFolder, std::vector<std::string>& searched)
{
    // A working folder that cannot be read (removed since) holds nothing.
    const std::string working = FilePath::getAppDirectory();
    // Where the user started the program is where its panels open first.
    PanelFolder::setStartFolder(working);
    searched.clear();
    if (!working.empty())
        searched.push_back(working);
    if (!programFolder.empty()) {
        for (const char* place : sProgramPlaces)
            searched.push_back(FilePath::makeAbsolutePath(place, programFolder.c_str()));
    }
    for (const std::string& folder : searched) {
        if (holdsData(folder)) {
            if (chdir(folder.c_str()) == 0)
                return true;
            Log::error("Cannot change to the data folder %s", folder.c_str());
        }
    }
    return false;
}

std::string WorkingFolder::getProgramFolder()
{
    char* folder = SDL_GetBasePath();
    const std::string path = folder ? folder : "";
    SDL_free(folder);
    return path;
}

bool WorkingFolder::holdsData(const std::string& folder)
{
    // A file every drawing program reads at once, so a stray "data" folder
    // of something else is not taken for ours.
    return access((folder + "/data/shader/mat/mat.vert").c_str(), R_OK) == 0;
}

} // namespace vesk
