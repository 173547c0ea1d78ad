#pragma once

#include <string>

namespace vesk {

// The user's own folders as the desktop names them: the per-user
// application-support folder and the desktop. Read from the environment and
// the desktop's settings file (as data, never run); nothing is created.
class UserFolders
{
public:
    // The per-user application-support folder, then "/" and the name when
    // one is given; false when there is none.
    static bool getAppDataDirectory(std::string& out, const char* name);
    // The user's desktop folder, or the home folder when there is no desktop.
    static bool getDesktopDirectory(std::string& out);

private:
    static bool homeDirectory(std::string& out);
    static bool absoluteEnvironment(const char* name, std::string& out);
    static bool readDesktopSetting(const std::string& home, std::string& out);
};

} // namespace vesk
