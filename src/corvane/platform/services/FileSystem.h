#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/core/UserFolders.h"

namespace vesk {

// Files and folders as the desktop offers them: open, save and folder panels,
// and opening files and addresses with the user's applications. The plain
// file-system questions and the path functions live in the core room and are
// forwarded here.
class FileSystem
{
public:
    // Modal panels, filtered by type lists (every file for an empty list).
    // Each returns false when cancelled and then changes nothing. File
    // panels open in PanelFolder's folder, and each choice is noted there.
    // Appends the chosen files; several only when multiple is set.
    static bool fileOpen(std::vector<std::string>& paths, const FileType::TypeList& types, bool multiple);
    // The chosen path, given the first listed type's extension when it has
    // none of the listed ones. The suggested name (may be null) is only
    // ever offered as a plain name in the panel's folder.
    static bool fileSave(std::string& path, const FileType::TypeList& types, const char* suggestedName);
    // One folder; path is the folder the panel starts in (empty:
    // PanelFolder's) and receives the chosen one.
    static bool folderOpen(std::string& path, const char* prompt);

    // Opens a file or folder with the user's default application.
    static bool launchFile(const char* path);
    // Opens an http or https address in the user's browser; any other
    // address is refused.
    static bool launchURL(const char* url);

    // The plain file-system questions and path functions, kept here too for
    // code that works with panels and paths together (see FileQuery,
    // UserFolders and FilePath for what each does).
    static bool createFolder(const char* path, bool* existed = nullptr)
    {
        return FileQuery::createFolder(path, existed);
    }
    static int64_t fileModificationTime(const char* path) { return FileQuery::fileModificationTime(path); }
    static bool listDirectory(std::vector<std::string>& out, const char* folder, const FileType::TypeList& types)
    {
        return FileQuery::listDirectory(out, folder, types);
    }

    static bool getAppDataDirectory(std::string& out, const char* name)
    {
        return UserFolders::getAppDataDirectory(out, name);
    }
    static bool getUserDirectory(std::string& out, const char* name) { return getAppDataDirectory(out, name); }
    static bool getDesktopDirectory(std::string& out) { return UserFolders::getDesktopDirectory(out); }

    static const char* getAppDirectory() { return FilePath::getAppDirectory(); }
    static const char* getProjectDirectory() { return FilePath::getProjectDirectory(); }
    static bool setProjectDirectory(const char* folder) { return FilePath::setProjectDirectory(folder); }

    static void fixSlashes(std::string& path) { FilePath::fixSlashes(path); }
    static std::string getDirectoryOf(const char* path) { return FilePath::getDirectoryOf(path); }
    static std::string removeDirectory(const char* path) { return FilePath::removeDirectory(path); }
    static std::string removeFileExtension(const char* path) { return FilePath::removeFileExtension(path); }
    static std::string makeAbsolutePath(const char* path, const char* base = nullptr)
    {
        return FilePath::makeAbsolutePath(path, base);
    }
    static std::string makeRelativePath(const char* path, const char* base = nullptr)
    {
        return FilePath::makeRelativePath(path, base);
    }

private:
    static bool confirmSavePath(std::string& path, const FileType::TypeList& types);
};

} // namespace vesk
