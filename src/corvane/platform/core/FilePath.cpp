/*
 * Text-only path handling on '/' separators, plus two folder settings: the working folder, read
 * from the system on every call, and a project folder kept in a function-local static and used
 * whenever a conversion is given no base. makeAbsolutePath and makeRelativePath both resolve their
 * base through baseOrProject and handle only leading "../" steps.
 */
#include "corvane/platform/core/FilePath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vesk {

const char* FilePath::getAppDirectory()
{
    // Rewritten on every call: the returned pointer stays valid only until the next call.
    static std::string sAppDirectory;
    std::string buffer(256, '\0');
    // getcwd fails with ERANGE while the buffer is too small, so it doubles until the path fits.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) {
            // Any other error yields "", which callers take as an unreadable folder.
            buffer.clear();
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    sAppDirectory = buffer.c_str();
    return sAppDirectory.c_str();
}

const char* FilePath::getProjectDirectory()
{
    return projectDirectory().c_str();
}

bool FilePath::setProjectDirectory(const char* folder)
{
    if (!folder)
        return false;
    projectDirectory() = folder;
    return true;
}

void FilePath::fixSlashes(std::string& path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
}

std::string FilePath::join(const std::string& folder, const char* name)
{
    return folder.empty() ? std::string(name) : folder + "/" + name;
}

std::string FilePath::getDirectoryOf(const char* path)
{
    if (!path)
        return "";
    std::string folder = path;
    // The trailing slash is dropped first, so "a/b/" gives "a/", "/x" gives "/" and "x" gives "".
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

std::string FilePath::removeDirectory(const char* path)
{
    if (!path || !*path)
        return "";
    const std::string text = path;
    // Searching from size - 2 skips a final slash, so "a/b/" gives "b/".
    const size_t slash = text.size() < 2 ? std::string::npos : text.rfind('/', text.size() - 2);
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string FilePath::removeFileExtension(const char* path)
{
    if (!path)
        return "";
    // Any first dot, even one in a folder name: "dir.v1/t.png" gives "dir".
    const char* dot = std::strchr(path, '.');
    return dot ? std::string(path, dot) : std::string(path);
}

std::string FilePath::makeAbsolutePath(const char* path, const char* base)
{
    std::string result = path ? path : "";
    // Only a leading slash makes a path absolute here: "c:x.cvscene" is a
    // file's name like any other.
    if (!result.empty() && result[0] == '/')
        return result;
    std::string folder = baseOrProject(base);
    if (folder.empty())
        return result;
    // Climbing stops at the root, so a path that climbs to it stays absolute.
    const bool rooted = folder[0] == '/';
    removeTrailingSlashes(folder);
    // Each "../" drops one folder: base "/home/u/proj" and "../../x" give "/home/x".
    while (result.compare(0, 3, "../") == 0) {
        result.erase(0, 3);
        const size_t slash = folder.rfind('/');
        if (slash != std::string::npos)
            folder.erase(slash);
    }
    // Climbing above "/a" empties folder, but rooted brings back the slash: "../../x" gives "/x".
    return folder.empty() && !rooted ? result : folder + "/" + result;
}

std::string FilePath::makeRelativePath(const char* path, const char* base)
{
    std::string result = path ? path : "";
    std::string folder = baseOrProject(base);
    if (folder.empty())
        return result;
    if (folder.back() != '/')
        folder += '/';
    const size_t same = std::mismatch(folder.begin(), folder.end(), result.begin(), result.end()).first - folder.begin();
    // The shared part is cut back to a whole folder. With folder "/a/b/" and path "/a/c/t.png",
    // same is 3, the slash at 2 gives common 3, and "b/" adds one "../", giving "../c/t.png".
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

std::string FilePath::folderName(std::string path)
{
    removeTrailingSlashes(path);
    // "/" and "///" trim to "", which is given back as the root.
    return path.empty() ? "/" : path;
}

std::string& FilePath::projectDirectory()
{
    static std::string sProjectDir;
    return sProjectDir;
}

const char* FilePath::baseOrProject(const char* base)
{
    return base ? base : getProjectDirectory();
}

void FilePath::removeTrailingSlashes(std::string& path)
{
    while (!path.empty() && path.back() == '/')
        path.pop_back();
}

} // namespace vesk
