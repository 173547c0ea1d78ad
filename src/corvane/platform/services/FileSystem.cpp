/*
 * The desktop-facing file operations. Each panel function sets up a FilePanel, starts it in
 * PanelFolder's folder and records the choice back there. The launchers hand a path or a web
 * address to xdg-open as a detached child. Saving adds an extension check that may ask its own
 * replace question, and launchURL screens the address with isWebAddress first.
 */
#include "corvane/platform/services/FileSystem.h"

#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "corvane/platform/services/ChildProcess.h"
#include "corvane/platform/services/FilePanel.h"
#include "corvane/platform/services/PanelFolder.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/services/WindowSystem.h"

namespace vesk {

namespace {

bool isWebAddress(const char* url)
{
    const char* rest = nullptr;
    for (const char* scheme : {"http://", "https://"}) {
        if (strncasecmp(url, scheme, std::strlen(scheme)) == 0)
            rest = url + std::strlen(scheme);
    }
    if (!rest || !*rest)
        return false;
    // One address as the browser will read it: no blanks or control codes.
    for (const char* c = url; *c; ++c) {
        if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7F)
            return false;
    }
    return true;
}

} // namespace

bool FileSystem::fileOpen(std::vector<std::string>& paths, const FileType::TypeList& types, bool multiple)
{
    FilePanel panel("Open");
    if (multiple) {
        panel.addOption("--multiple");
        // A newline separator matches FilePanel::run, which reads one path a line.
        panel.addOption("--separator=\n");
    }
    panel.setTypes(types);
    panel.setStartFolder(PanelFolder::get());
    // paths may already hold entries, so the first newly appended path sits at index before and is
    // the one noted.
    const size_t before = paths.size();
    if (!panel.run(paths))
        return false;
    PanelFolder::noteChosenFile(paths[before]);
    return true;
}

bool FileSystem::fileSave(std::string& path, const FileType::TypeList& types, const char* suggestedName)
{
    FilePanel panel("Save");
    panel.addOption("--save");
    panel.addOption("--confirm-overwrite");
    panel.setSuggestedName(suggestedName);
    panel.setTypes(types);
    panel.setStartFolder(PanelFolder::get());
    std::vector<std::string> chosen;
    if (!panel.run(chosen))
        return false;
    // The folder is noted even when the replace question that follows is declined.
    PanelFolder::noteChosenFile(chosen.front());
    if (!confirmSavePath(chosen.front(), types))
        return false;
    path = chosen.front();
    return true;
}

bool FileSystem::folderOpen(std::string& path, const char* prompt)
{
    FilePanel panel(prompt && *prompt ? prompt : "Choose Folder");
    panel.addOption("--directory");
    panel.setStartFolder(path.empty() ? PanelFolder::get() : path);
    std::vector<std::string> chosen;
    if (!panel.run(chosen))
        return false;
    path = chosen.front();
    PanelFolder::noteChosenFolder(path);
    return true;
}

bool FileSystem::confirmSavePath(std::string& path, const FileType::TypeList& types)
{
    if (types.count == 0 || FileType::fileIsOfType(path.c_str(), types))
        return true;
    // The first listed type's first extension is appended, so "scene" becomes "scene." plus that
    // extension.
    path += ".";
    path += FileType::getDescription(static_cast<FileType::Type>(types.types[0])).ext1;
    // The panel confirmed replacing the name as typed, not this one.
    struct stat info;
    // When stat fails, nothing is taken to be there and the name is used without asking.
    if (stat(path.c_str(), &info) != 0)
        return true;
    const std::string question = "\"" + removeDirectory(path.c_str()) + "\" already exists. Do you want to replace it?";
    return WindowSystem::dialogBox(WindowSystem::DIALOG_YES_NO, question.c_str(), "Replace File") ==
           WindowSystem::DIALOG_RESULT_AFFIRMATIVE;
}

bool FileSystem::launchFile(const char* path)
{
    if (!path || !*path)
        return false;
    // Absolute, so that no name is ever read as an option of the opener.
    const std::string absolute = path[0] == '/' ? std::string(path) : FilePath::join(getAppDirectory(), path);
    return ChildProcess::launchDetached({"xdg-open", absolute});
}

bool FileSystem::launchURL(const char* url)
{
    // Addresses may come from the network: only web pages are opened.
    if (!url || !isWebAddress(url)) {
        // A null address is logged as empty.
        Log::error("refusing to open '%s': only http and https addresses are opened", url ? url : "");
        return false;
    }
    // The checked address goes to xdg-open as one argument of its own.
    return ChildProcess::launchDetached({"xdg-open", url});
}

} // namespace vesk
