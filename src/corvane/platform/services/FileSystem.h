#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/platform/core/FileType.h"

namespace vesk {

// Files, folders and panels as the operating system offers them, and the
// portable path functions, among them the conversion between absolute paths
// and paths relative to the project folder (the folder of the current scene),
// which is how material texts and scene files store texture paths.
class FileSystem
{
public:
    // Modal panels, filtered by type lists (every file for an empty list).
    // Each returns false when cancelled and then changes nothing.
    // Appends the chosen files; several only when multiple is set.
    static bool fileOpen(std::vector<std::string>& paths, const FileType::TypeList& types, bool multiple);
    // The chosen path, given the first listed type's extension when it has
    // none of the listed ones. The suggested name (may be null) is only
    // ever offered as a plain name in the panel's folder.
    static bool fileSave(std::string& path, const FileType::TypeList& types, const char* suggestedName);
    // One folder; path is the folder the panel starts in (may be empty) and
    // receives the chosen one.
    static bool folderOpen(std::string& path, const char* prompt);

    // Creates the folder and any missing parents; true also when it already
    // stood. existed (may be null) first receives whether it stood.
    static bool createFolder(const char* path, bool* existed = nullptr);
    // Milliseconds since 1970 of the last change; -1 when unknown.
    static int64_t fileModificationTime(const char* path);
    // Opens a file or folder with the user's default application.
    static bool launchFile(const char* path);
    // Opens an http or https address in the user's browser; any other
    // address is refused.
    static bool launchURL(const char* url);
    // Appends folder/name for every entry of the folder (files and folders,
    // no "." or "..") whose name is of a listed type, names in byte order.
    // False when the folder cannot be read.
    static bool listDirectory(std::vector<std::string>& out, const char* folder, const FileType::TypeList& types);

    // The per-user application-support folder, then "/" and the name when
    // one is given; false when there is none. Neither creates the folder.
    static bool getAppDataDirectory(std::string& out, const char* name);
    static bool getUserDirectory(std::string& out, const char* name);
    // The user's desktop folder, or the home folder when there is no desktop.
    static bool getDesktopDirectory(std::string& out);

    // The working folder, backslashes turned into slashes.
    static const char* getAppDirectory();
    static const char* getProjectDirectory();
    // False, and nothing changes, for null; "" is a valid folder.
    static bool setProjectDirectory(const char* folder);

    static void fixSlashes(std::string& path);
    // The folder part with its final slash ("" when there is no slash).
    static std::string getDirectoryOf(const char* path);
    // The text after the last slash that has text after it.
    static std::string removeDirectory(const char* path);
    // The path cut at its first '.'.
    static std::string removeFileExtension(const char* path);
    // A path relative to base (null: the project folder) made absolute.
    static std::string makeAbsolutePath(const char* path, const char* base = nullptr);
    // A path made relative to base (null: the project folder) when the two
    // share a folder; otherwise unchanged.
    static std::string makeRelativePath(const char* path, const char* base = nullptr);

private:
    static std::string& projectDirectory();
    static const char* baseOrProject(const char* base);
    static bool confirmSavePath(std::string& path, const FileType::TypeList& types);
    static bool homeDirectory(std::string& out);
    static bool absoluteEnvironment(const char* name, std::string& out);
    static bool readDesktopSetting(const std::string& home, std::string& out);
    static bool isDirectory(const std::string& path);
};

} // namespace vesk
