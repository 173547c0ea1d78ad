/*
 * Compares every regular file under the folder with the file of the same relative path under
 * checkedIn, and counts them.
 */
#include "support/CheckedInFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace corvane_test {

int compareWithCheckedIn(const TempFolder& folder, const std::string& checkedIn)
{
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (entry.is_directory())
            continue;
        // The relative path is appended directly to checkedIn, so checkedIn must end in a
        // separator.
        const std::string name = std::filesystem::relative(entry.path(), folder.path()).string();
        const std::string made = readFile(entry.path().string());
        // A made file that is empty fails the test whatever the checked-in file holds.
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_EQ(made, readFile(checkedIn + name)) << name << " differs from the checked-in file";
        ++files;
    }
    return files;
}

} // namespace corvane_test
