#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/CheckedInFiles.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

const std::string sTool = std::string(CORVANE_TOOLS_DIR) + "/gui_skins";
const std::string sSource = std::string(CORVANE_SOURCE_DIR);

} // namespace

TEST(gui_skins, RegeneratesTheCheckedInSkinsByteForByte)
{
    const corvane_test::TempFolder gui;
    std::filesystem::create_directory(gui.file("control"));
    std::filesystem::create_directory(gui.file("viewport"));
    ASSERT_EQ(corvane_test::ChildProcess::run({sTool, gui.path()}), 0);
    EXPECT_EQ(corvane_test::compareWithCheckedIn(gui, sSource + "/data/gui/"), 55);
}
