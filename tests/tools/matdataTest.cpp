#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ChildProcess.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"

namespace {

const std::string sTool = std::string(CORVANE_TOOLS_DIR) + "/matdata";
const std::string sSource = std::string(CORVANE_SOURCE_DIR);

// The files made into a folder and its sub-folders, each compared with its
// checked-in twin.
int compareWithCheckedIn(const corvane_test::TempFolder& folder, const std::string& checkedIn)
{
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (entry.is_directory())
            continue;
        const std::string name = std::filesystem::relative(entry.path(), folder.path()).string();
        const std::string made = corvane_test::readWholeFile(entry.path().string());
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_EQ(made, corvane_test::readWholeFile(checkedIn + name)) << name << " differs from the checked-in file";
        ++files;
    }
    return files;
}

} // namespace

TEST(matdata, RegeneratesTheCheckedInTexturesByteForByte)
{
    const corvane_test::TempFolder data, fixtures;
    ASSERT_EQ(corvane_test::ChildProcess::run({sTool, data.path(), fixtures.path()}), 0);
    EXPECT_EQ(compareWithCheckedIn(data, sSource + "/data/texture/"), 20);
    EXPECT_EQ(compareWithCheckedIn(fixtures, sSource + "/tests/material/fixtures/"), 2);
}
