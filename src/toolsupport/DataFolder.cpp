/*
 * Moves to the data folder, or reports on standard error every folder that was searched.
 */
#include "toolsupport/DataFolder.h"

#include <cstdio>
#include <string>
#include <vector>

#include "corvane/platform/shell/WorkingFolder.h"

namespace vesk {

bool moveToDataFolder(const char* program)
{
    std::vector<std::string> searched;
    if (WorkingFolder::settle(searched))
        return true;
    std::string folders;
    for (const std::string& folder : searched)
        folders += " " + folder;
    std::fprintf(stderr, "%s: no data folder in any of:%s\n", program, folders.c_str());
    return false;
}

} // namespace vesk
