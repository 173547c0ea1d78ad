/*
 * Runs matdata into two fresh temporary folders, expects exit status 0, and compares each folder
 * with its checked-in copy: the comparison must report 20 for the texture data and 2 for the
 * material fixtures.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/CheckedInFiles.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/ToolRunning.h"

namespace {

const std::string sMatdata = std::string(CORVANE_TOOLS_DIR) + "/matdata";
using corvane_test::sSource;

} // namespace

TEST(matdata, RegeneratesTheCheckedInTexturesByteForByte)
{
    const corvane_test::TempFolder data, fixtures;
    ASSERT_EQ(corvane_test::ChildProcess::run({sMatdata, data.path(), fixtures.path()}), 0);
    EXPECT_EQ(corvane_test::compareWithCheckedIn(data, sSource + "/data/texture/"), 20);
    EXPECT_EQ(corvane_test::compareWithCheckedIn(fixtures, sSource + "/tests/material/fixtures/"), 2);
}
