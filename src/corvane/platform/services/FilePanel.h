#pragma once

#include <string>
#include <vector>

#include "corvane/platform/core/FileType.h"

namespace vesk {

// One modal file panel: zenity's file selection, run as a helper program
// with an argument vector. While it is open the window keeps answering the
// window system; a zenity that cannot be started counts as a cancelled panel.
class FilePanel
{
public:
    explicit FilePanel(const char* title);

    void addOption(const std::string& option);
    // Shows only files with the extensions of the listed types; an empty
    // list shows every file.
    void setTypes(const FileType::TypeList& types);
    // Offers a name in the panel's folder, reduced to a plain name first: it
    // may come from a scene file.
    void setSuggestedName(const char* name);
    // Starts the panel in a folder (none for "": zenity's own working
    // folder).
    void setStartFolder(const std::string& folder);

    // True, with the chosen absolute paths, when the user confirmed.
    bool run(std::vector<std::string>& chosen) const;

    // "*.[pP][nN][gG]": a pattern that matches an extension in any case.
    static std::string extensionPattern(const char* extension);
    // The name part without "/" and without leading '.' or '-'; may be empty.
    static std::string plainName(const char* name);

private:
    std::vector<std::string> mArguments;
    // zenity takes the folder and the name as one path.
    std::string mFolder;
    std::string mName;
};

} // namespace vesk
