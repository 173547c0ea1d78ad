#pragma once

#include <string>
#include <vector>

#include "support/MakerProcess.h"

namespace corvane_test {

// A temporary folder, removed with everything in it when the object goes in
// the process that made it (a forked child that exits leaves it).
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return mPath; }
    // The path of a name inside the folder.
    std::string file(const std::string& name) const { return mPath + "/" + name; }
    // The names in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    const MakerProcess mMaker;
    std::string mPath;
};

// The whole content of a file, empty when it cannot be read.
std::string readFile(const std::string& path);
// Whether anything (a file, a folder) is at the path.
bool pathExists(const std::string& path);

} // namespace corvane_test
