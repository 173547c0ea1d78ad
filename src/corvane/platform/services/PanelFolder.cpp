/*
 * Keeps two remembered folders in function-local statics, which are created on first use. get
 * returns the first of three folders that is an absolute path naming an existing directory: the
 * project folder, then the last chosen folder, then the start folder.
 */
#include "corvane/platform/services/PanelFolder.h"

#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/FileQuery.h"

namespace vesk {

void PanelFolder::setStartFolder(const std::string& folder)
{
    startFolder() = folder;
}

void PanelFolder::noteChosenFile(const std::string& path)
{
    chosenFolder() = FilePath::getDirectoryOf(path.c_str());
}

void PanelFolder::noteChosenFolder(const std::string& folder)
{
    chosenFolder() = folder;
}

std::string PanelFolder::get()
{
    // A folder removed since, or one never known, gives way to the next.
    for (const std::string& folder : {std::string(FilePath::getProjectDirectory()), chosenFolder(), startFolder()})
        if (!folder.empty() && folder[0] == '/' && FileQuery::isDirectory(folder))
            return folder;
    // This is also reached after forget when no project folder is set, because empty entries are
    // skipped.
    return "";
}

void PanelFolder::forget()
{
    startFolder().clear();
    chosenFolder().clear();
}

std::string& PanelFolder::startFolder()
{
    static std::string sStartFolder;
    return sStartFolder;
}

std::string& PanelFolder::chosenFolder()
{
    static std::string sChosenFolder;
    return sChosenFolder;
}

} // namespace vesk
