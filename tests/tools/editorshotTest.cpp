#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/platform/image/ImageLoader.h"
#include "support/ChildProcess.h"
#include "support/ImageFiles.h"
#include "support/TempFolder.h"
#include "support/ToolRunning.h"

namespace {

using corvane_test::bytesAt;

std::string tool()
{
    return std::string(CORVANE_TOOLS_DIR) + "/editorshot";
}

using corvane_test::sLeakSuppressions;

// The editor's window at the asked size: the tab selector under the menu at
// the top of the left column, and the viewport's view of the default sky
// between the columns.
TEST(editorshot, WritesTheEditorsWindow)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("editor.png");
    ASSERT_EQ(corvane_test::ChildProcess::run(
                  {"/usr/bin/env", sLeakSuppressions, tool(), path, "--size", "640x400", "--frames", "1"}),
              0);
    const vesk::SmartReference<vesk::Image> picture = vesk::ImageLoader::readFile(path.c_str());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->desc.width, 640u);
    ASSERT_EQ(picture->desc.height, 400u);
    // Rows are read back bottom first: the tabs lie 30 points under the top.
    const std::vector<int> tabs = bytesAt(picture, 150, 400 - 30);
    const std::vector<int> viewport = bytesAt(picture, 320, 200);
    EXPECT_GT(tabs[1], 60) << "the grey tab selector";
    EXPECT_GT(viewport[0] + viewport[1] + viewport[2], 60) << "the sky, not the clear";
    EXPECT_EQ(viewport[3], 255);
}

TEST(editorshot, RefusesWhatItCannotRead)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"out.png", "--size", "0x10"},
        {"out.png", "--size", "640"},
        {"out.png", "--frames", "none"},
        {"out.png", "--colour"},
        {"out.png", "a.cvscene", "b.cvscene"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        std::vector<std::string> command = {tool()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(corvane_test::ChildProcess::run(command), 2) << command.size();
    }
}

} // namespace
