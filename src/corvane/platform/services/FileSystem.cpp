#include "corvane/platform/services/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "corvane/platform/services/ChildProcess.h"
#include "corvane/platform/services/FilePanel.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/services/WindowSystem.h"

namespace vesk {

namespace {

// folder + "/" + name, with no "/" for an empty folder.
std::string joinPath(const std::string& folder, const char* name)
{
    return folder.empty() ? std::string(name) : folder + "/" + name;
}

void removeTrailingSlashes(std::string& path)
{
    while (!path.empty() && path.back() == '/')
        path.pop_back();
}

// A folder without trailing slashes; the root stays "/".
std::string folderName(std::string path)
{
    removeTrailingSlashes(path);
    return path.empty() ? "/" : path;
}

// The value of a user-dirs.dirs line after its '=': a double-quoted shell
// word whose backslashes escape the next character. Read as data, never run.
bool unquoteSetting(const std::string& text, std::string& value)
{
    if (text.empty() || text[0] != '"')
        return false;
    value.clear();
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"')
            return true;
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        value += text[i];
    }
    return false;
}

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
        panel.addOption("--separator=\n");
    }
    panel.setTypes(types);
    return panel.run(paths);
}

bool FileSystem::fileSave(std::string& path, const FileType::TypeList& types, const char* suggestedName)
{
    FilePanel panel("Save");
    panel.addOption("--save");
    panel.addOption("--confirm-overwrite");
    panel.setSuggestedName(suggestedName);
    panel.setTypes(types);
    std::vector<std::string> chosen;
    if (!panel.run(chosen) || !confirmSavePath(chosen.front(), types))
        return false;
    path = chosen.front();
    return true;
}

bool FileSystem::folderOpen(std::string& path, const char* prompt)
{
    FilePanel panel(prompt && *prompt ? prompt : "Choose Folder");
    panel.addOption("--directory");
    panel.setStartFolder(path);
    std::vector<std::string> chosen;
    if (!panel.run(chosen))
        return false;
    path = chosen.front();
    return true;
}

bool FileSystem::confirmSavePath(std::string& path, const FileType::TypeList& types)
{
    if (types.count == 0 || FileType::fileIsOfType(path.c_str(), types))
        return true;
    path += ".";
    path += FileType::getDescription(static_cast<FileType::Type>(types.types[0])).ext1;
    // The panel confirmed replacing the name as typed, not this one.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return true;
    const std::string question = "\"" + removeDirectory(path.c_str()) + "\" already exists. Do you want to replace it?";
    return WindowSystem::dialogBox(WindowSystem::DIALOG_YES_NO, question.c_str(), "Replace File") ==
           WindowSystem::DIALOG_RESULT_AFFIRMATIVE;
}

bool FileSystem::createFolder(const char* path, bool* existed)
{
    const bool stood = path && isDirectory(path);
    if (existed)
        *existed = stood;
    if (!path)
        return false;
    if (stood)
        return true;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (isDirectory(path))
        return true;
    Log::error("could not create the folder '%s': %s", path, error.message().c_str());
    return false;
}

int64_t FileSystem::fileModificationTime(const char* path)
{
    struct stat info;
    if (!path || stat(path, &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

bool FileSystem::launchFile(const char* path)
{
    if (!path || !*path)
        return false;
    // Absolute, so that no name is ever read as an option of the opener.
    const std::string absolute = path[0] == '/' ? std::string(path) : joinPath(getAppDirectory(), path);
    return ChildProcess::launchDetached({"xdg-open", absolute});
}

bool FileSystem::launchURL(const char* url)
{
    // Addresses may come from the network: only web pages are opened.
    if (!url || !isWebAddress(url)) {
        Log::error("refusing to open '%s': only http and https addresses are opened", url ? url : "");
        return false;
    }
    return ChildProcess::launchDetached({"xdg-open", url});
}

bool FileSystem::listDirectory(std::vector<std::string>& out, const char* folder, const FileType::TypeList& types)
{
    if (!folder)
        return false;
    DIR* directory = opendir(*folder ? folder : ".");
    if (!directory)
        return false;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
            FileType::fileIsOfType(entry->d_name, types))
            names.push_back(entry->d_name);
    }
    closedir(directory);
    // The system's order changes from one file system to the next: byte order keeps lists stable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        out.push_back(joinPath(folder, name.c_str()));
    return true;
}

bool FileSystem::getAppDataDirectory(std::string& out, const char* name)
{
    std::string folder;
    if (!absoluteEnvironment("XDG_DATA_HOME", folder)) {
        if (!homeDirectory(folder))
            return false;
        folder += "/.local/share";
    }
    out = name && *name ? folder + "/" + name : folder;
    return true;
}

bool FileSystem::getUserDirectory(std::string& out, const char* name)
{
    return getAppDataDirectory(out, name);
}

bool FileSystem::getDesktopDirectory(std::string& out)
{
    std::string home;
    if (!homeDirectory(home))
        return false;
    std::string desktop;
    if (!readDesktopSetting(home, desktop) || !isDirectory(desktop))
        desktop = home + "/Desktop";
    // Captures must always have somewhere to go.
    out = isDirectory(desktop) ? desktop : home;
    return true;
}

const char* FileSystem::getAppDirectory()
{
    static std::string sAppDirectory;
    std::string buffer(256, '\0');
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) {
            buffer.clear();
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    sAppDirectory = buffer.c_str();
    fixSlashes(sAppDirectory);
    return sAppDirectory.c_str();
}

const char* FileSystem::getProjectDirectory()
{
    return projectDirectory().c_str();
}

bool FileSystem::setProjectDirectory(const char* folder)
{
    if (!folder)
        return false;
    projectDirectory() = folder;
    return true;
}

void FileSystem::fixSlashes(std::string& path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
}

std::string FileSystem::getDirectoryOf(const char* path)
{
    if (!path)
        return "";
    std::string folder = path;
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

std::string FileSystem::removeDirectory(const char* path)
{
    if (!path || !*path)
        return "";
    const std::string text = path;
    const size_t slash = text.size() < 2 ? std::string::npos : text.rfind('/', text.size() - 2);
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string FileSystem::removeFileExtension(const char* path)
{
    if (!path)
        return "";
    const char* dot = std::strchr(path, '.');
    return dot ? std::string(path, dot) : std::string(path);
}

std::string FileSystem::makeAbsolutePath(const char* path, const char* base)
{
    std::string result = path ? path : "";
    if (!result.empty() && (result[0] == '/' || (result.size() > 1 && result[1] == ':')))
        return result;
    std::string folder = baseOrProject(base);
    if (folder.empty())
        return result;
    // Climbing stops at the root, so a path that climbs to it stays absolute.
    const bool rooted = folder[0] == '/';
    removeTrailingSlashes(folder);
    while (result.compare(0, 3, "../") == 0) {
        result.erase(0, 3);
        const size_t slash = folder.rfind('/');
        if (slash != std::string::npos)
            folder.erase(slash);
    }
    return folder.empty() && !rooted ? result : folder + "/" + result;
}

std::string FileSystem::makeRelativePath(const char* path, const char* base)
{
    std::string result = path ? path : "";
    std::string folder = baseOrProject(base);
    if (folder.empty())
        return result;
    if (folder.back() != '/')
        folder += '/';
    const size_t same = std::mismatch(folder.begin(), folder.end(), result.begin(), result.end()).first - folder.begin();
    const size_t commonSlash = folder.rfind('/', same == 0 ? 0 : same - 1);
    if (same == 0 || commonSlash == std::string::npos)
        return result;
    const size_t common = commonSlash + 1;
    std::string climb;
    for (size_t i = common; i < folder.size(); ++i) {
        if (folder[i] == '/')
            climb += "../";
    }
    return climb + result.substr(common);
}

std::string& FileSystem::projectDirectory()
{
    static std::string sProjectDir;
    return sProjectDir;
}

const char* FileSystem::baseOrProject(const char* base)
{
    return base ? base : getProjectDirectory();
}

bool FileSystem::homeDirectory(std::string& out)
{
    return absoluteEnvironment("HOME", out);
}

bool FileSystem::absoluteEnvironment(const char* name, std::string& out)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return false;
    out = folderName(value);
    return true;
}

bool FileSystem::readDesktopSetting(const std::string& home, std::string& out)
{
    std::string config;
    if (!absoluteEnvironment("XDG_CONFIG_HOME", config))
        config = home + "/.config";
    std::ifstream settings(config + "/user-dirs.dirs");
    const std::string key = "XDG_DESKTOP_DIR=";
    bool found = false;
    std::string line, value;
    while (std::getline(settings, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0 ||
            !unquoteSetting(line.substr(start + key.size()), value))
            continue;
        // Later lines win, as when the file is read by a shell.
        if (value == "$HOME" || value.compare(0, 6, "$HOME/") == 0) {
            out = folderName(home + value.substr(5));
            found = true;
        } else if (!value.empty() && value[0] == '/') {
            out = folderName(value);
            found = true;
        }
    }
    return found;
}

bool FileSystem::isDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace vesk
