#pragma once

#include <string>

namespace vesk {

// Every data path of the program ("data/...") is relative to the folder that
// holds the executable. A program started from a file manager or a desktop
// launcher gets the root folder as its working folder; it then moves to the
// executable's folder. Started from a shell in any other folder, it stays.
class WorkingFolder
{
public:
    // Moves to the executable's folder when the working folder is "/".
    // False when that move was needed and failed.
    static bool settle();
    // The executable's folder with a closing slash; "" when unknown.
    static std::string getProgramFolder();

private:
    static bool isRoot();
};

} // namespace vesk
