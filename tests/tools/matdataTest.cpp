#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ChildProcess.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"

namespace {

const std::string sTool = std::string(CORVANE_TOOLS_DIR) + "/matdata";
const std::string sCheckedIn = std::string(CORVANE_SOURCE_DIR) + "/data/texture/";

} // namespace

TEST(matdata, RegeneratesTheCheckedInTexturesByteForByte)
{
    const corvane_test::TempFolder folder;
    ASSERT_EQ(corvane_test::ChildProcess::run({sTool, folder.path()}), 0);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        const std::string made = corvane_test::readWholeFile(entry.path().string());
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_EQ(made, corvane_test::readWholeFile(sCheckedIn + name)) << name << " differs from the checked-in file";
        ++files;
    }
    EXPECT_GE(files, 1);
}
