/*
 * Thin wrappers over POSIX calls and std::filesystem that report failure as false with errno set,
 * and log only real errors. The two create-new calls rely on mkdir and O_EXCL refusing anything
 * that already stands at the path, so existence is checked and the change is made in one step;
 * refused() turns that case into the stood flag rather than an error.
 */
#include "corvane/platform/core/FileQuery.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/Log.h"

namespace vesk {

namespace {

// After the system refused to make a new folder or file: something standing
// at the path is no error and is not logged; anything else is, with errno
// kept.
bool refused(const char* kind, const char* path, bool* stood)
{
    // errno is saved at once, since logging may change it, and restored for the caller.
    const int error = errno;
    if (error == EEXIST) {
        if (stood)
            *stood = true;
        return false;
    }
    Log::error("could not create the %s '%s': %s", kind, path, std::strerror(error));
    errno = error;
    return false;
}

} // namespace

bool FileQuery::createFolder(const char* path, bool* existed)
{
    // existed reports the state before this call, not whether creation succeeded.
    const bool stood = path && isDirectory(path);
    if (existed)
        *existed = stood;
    if (!path)
        return false;
    if (stood)
        return true;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Success is judged by a folder standing afterwards, so a folder another process made in the
    // meantime also counts.
    if (isDirectory(path))
        return true;
    Log::error("could not create the folder '%s': %s", path, error.message().c_str());
    errno = error.value();
    return false;
}

bool FileQuery::createNewFolder(const char* path, bool* stood)
{
    if (stood)
        *stood = false;
    if (!path)
        return false;
    // A parent that cannot be made is reported by the folder's own creation.
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ignored);
    // mkdir fails with EEXIST when a file, folder or link already stands there.
    if (::mkdir(path, 0777) == 0)
        return true;
    return refused("folder", path, stood);
}

bool FileQuery::createNewFile(const char* path, bool* stood)
{
    if (stood)
        *stood = false;
    if (!path)
        return false;
    // O_EXCL refuses any existing entry, even a link, and O_CREAT makes no missing parents.
    const int file = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file >= 0) {
        ::close(file);
        return true;
    }
    return refused("file", path, stood);
}

int64_t FileQuery::fileModificationTime(const char* path)
{
    struct stat info;
    if (!path || stat(path, &info) != 0)
        return -1;
    // Seconds become milliseconds, and the nanoseconds add whole milliseconds, truncated.
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

bool FileQuery::listDirectory(std::vector<std::string>& out, const char* folder, const FileType::TypeList& types)
{
    if (!folder)
        return false;
    // An empty folder lists the working folder, and join then gives bare names.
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
        out.push_back(FilePath::join(folder, name.c_str()));
    return true;
}

bool FileQuery::isDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileQuery::exists(const char* path)
{
    struct stat status;
    // lstat does not follow a link, so a broken link still counts as existing.
    return path && ::lstat(path, &status) == 0;
}

} // namespace vesk
