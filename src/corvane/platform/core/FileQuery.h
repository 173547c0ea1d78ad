#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/platform/core/FileType.h"

namespace vesk {

// Plain questions to the file system and the one change the resources need
// (making a folder): no panels, no other programs, nothing on screen, so
// that every room may use them.
class FileQuery
{
public:
    // Creates the folder and any missing parents; true also when it already
    // stood. existed (may be null) first receives whether it stood. On false,
    // errno says why.
    static bool createFolder(const char* path, bool* existed = nullptr);
    // Creates the folder (and any missing parents) only when nothing stands
    // at the path, in one step: true when this call made it. stood (may be
    // null) receives whether anything stood there already, which is no
    // error and is not logged.
    static bool createNewFolder(const char* path, bool* stood = nullptr);
    // Creates an empty file only when nothing stands at the path, in one
    // step, as createNewFolder does, but in a folder that must stand
    // already. On false, errno says why.
    static bool createNewFile(const char* path, bool* stood = nullptr);
    // Milliseconds since 1970 of the last change; -1 when unknown.
    static int64_t fileModificationTime(const char* path);
    // Appends folder/name for every entry of the folder (files and folders,
    // no "." or "..") whose name is of a listed type, names in byte order.
    // False when the folder cannot be read.
    static bool listDirectory(std::vector<std::string>& out, const char* folder, const FileType::TypeList& types);
    static bool isDirectory(const std::string& path);
    // Whether anything stands at the path: a file of any kind, a folder, or
    // a link, even one that leads nowhere (a link is not followed).
    static bool exists(const char* path);
};

} // namespace vesk
