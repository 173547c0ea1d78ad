/*
 * Finds per-user folders from environment variables and the XDG user-dirs file, accepting only
 * absolute paths from either. Every lookup starts from HOME or an XDG variable through
 * absoluteEnvironment, and getDesktopDirectory falls back from the configured desktop to
 * home/Desktop and then to home itself.
 */
#include "corvane/platform/core/UserFolders.h"

#include <cstdlib>
#include <fstream>

#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/FileQuery.h"

namespace vesk {

namespace {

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
        // A backslash is dropped and the character after it kept, so \" does not end the word; a
        // backslash at the very end is kept.
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        value += text[i];
    }
    // No closing quote: the line is skipped.
    return false;
}

} // namespace

bool UserFolders::getAppDataDirectory(std::string& out, const char* name)
{
    std::string folder;
    if (!absoluteEnvironment("XDG_DATA_HOME", folder)) {
        if (!homeDirectory(folder))
            return false;
        folder += "/.local/share";
    }
    // A null or empty name gives the data folder itself.
    out = name && *name ? folder + "/" + name : folder;
    return true;
}

bool UserFolders::getDesktopDirectory(std::string& out)
{
    std::string home;
    if (!homeDirectory(home))
        return false;
    std::string desktop;
    if (!readDesktopSetting(home, desktop) || !FileQuery::isDirectory(desktop))
        desktop = home + "/Desktop";
    // Captures must always have somewhere to go.
    out = FileQuery::isDirectory(desktop) ? desktop : home;
    return true;
}

bool UserFolders::homeDirectory(std::string& out)
{
    return absoluteEnvironment("HOME", out);
}

bool UserFolders::absoluteEnvironment(const char* name, std::string& out)
{
    const char* value = std::getenv(name);
    // An unset or relative value is refused, so a relative HOME never becomes a path.
    if (!value || value[0] != '/')
        return false;
    out = FilePath::folderName(value);
    return true;
}

bool UserFolders::readDesktopSetting(const std::string& home, std::string& out)
{
    std::string config;
    if (!absoluteEnvironment("XDG_CONFIG_HOME", config))
        config = home + "/.config";
    // A file that does not open yields no lines, so the result is false and the caller falls back.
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
            // substr(5) drops "$HOME" and keeps the slash: "$HOME/Desktop" becomes home +
            // "/Desktop".
            out = FilePath::folderName(home + value.substr(5));
            found = true;
        } else if (!value.empty() && value[0] == '/') {
            out = FilePath::folderName(value);
            found = true;
        }
    }
    return found;
}

} // namespace vesk
