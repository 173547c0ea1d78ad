/*
 * Makes a uniquely named folder under the system temporary directory with mkdtemp. The folder is
 * removed recursively on destruction, but only in the process that constructed it. readFile and
 * pathExists are small helpers for checking what tests wrote.
 */
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <sys/stat.h>

namespace corvane_test {

TempFolder::TempFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern string ends up holding the
    // final path.
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    // On failure mPath stays empty, and the destructor then removes nothing.
    if (mkdtemp(pattern.data()))
        mPath = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // A forked child shares the folder, so only the maker deletes it; removal errors are ignored.
    if (!mPath.empty() && mMaker.isCurrent())
        std::filesystem::remove_all(mPath, ignored);
}

std::vector<std::string> TempFolder::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mPath))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool pathExists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

} // namespace corvane_test
