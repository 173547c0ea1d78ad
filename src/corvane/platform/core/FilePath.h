#pragma once

#include <string>

namespace vesk {

// Paths as text: joining, splitting, extensions, and the conversion between
// absolute paths and paths relative to the project folder (the folder of the
// current scene), which is how material texts and scene files store texture
// paths. Nothing here touches the file system but the working folder.
class FilePath
{
public:
    // The working folder as the system names it: a backslash is a
    // character of a folder's name here, never a separator.
    static const char* getAppDirectory();
    static const char* getProjectDirectory();
    // False, and nothing changes, for null; "" is a valid folder.
    static bool setProjectDirectory(const char* folder);

    // For paths written on a system whose separator is the backslash (a
    // texture path stored in a material file); never for a path the user
    // gives, in which a backslash is part of a name.
    static void fixSlashes(std::string& path);
    // folder + "/" + name, with no "/" for an empty folder.
    static std::string join(const std::string& folder, const char* name);
    // The folder part with its final slash ("" when there is no slash).
    static std::string getDirectoryOf(const char* path);
    // The text after the last slash that has text after it.
    static std::string removeDirectory(const char* path);
    // The path cut at its first '.'.
    static std::string removeFileExtension(const char* path);
    // A path relative to base (null: the project folder) made absolute; one
    // that starts with '/' is absolute already.
    static std::string makeAbsolutePath(const char* path, const char* base = nullptr);
    // A path made relative to base (null: the project folder) when the two
    // share a folder; otherwise unchanged.
    static std::string makeRelativePath(const char* path, const char* base = nullptr);
    // A folder without trailing slashes; the root stays "/".
    static std::string folderName(std::string path);

private:
    static std::string& projectDirectory();
    static const char* baseOrProject(const char* base);
    static void removeTrailingSlashes(std::string& path);
};

} // namespace vesk
