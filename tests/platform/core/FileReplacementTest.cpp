#include "corvane/platform/core/FileReplacement.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

using corvane_test::TempFolder;
using vesk::FileReplacement;

namespace {

// The PID of a process that has ended.
pid_t endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

bool save(const std::string& path, bool written)
{
    FileReplacement file;
    return file.open(path.c_str()) && file.getStream().write("new", 3) == 3 && file.commit(written);
}

} // namespace

TEST(FileReplacement, ASuccessfulSaveRemovesWhatEndedSavesOfTheSameTargetLeft)
{
    TempFolder folder;
    const std::string ended = std::to_string(endedProcess());
    const std::string alive = std::to_string(getppid());
    const std::vector<std::string> left = {
        "out.bin.partial-" + ended + "-0",  "out.bin.partial-" + ended + "-17", "out.bin.partial-" + alive + "-0",
        "out.bin.partial-" + ended,         "out.bin.partial-" + ended + "-x", "other.bin.partial-" + ended + "-0",
        "out.bin.partial-" + ended + "-0-", "out.bin",
    };
    for (const std::string& name : left)
        std::ofstream(folder.file(name)) << "old";

    EXPECT_FALSE(save(folder.file("out.bin"), false));
    EXPECT_EQ(folder.entries().size(), left.size()) << "a failed save removes only its own file";

    EXPECT_TRUE(save(folder.file("out.bin"), true));
    const std::vector<std::string> kept = {
        "other.bin.partial-" + ended + "-0", "out.bin", "out.bin.partial-" + alive + "-0",
        "out.bin.partial-" + ended,          "out.bin.partial-" + ended + "-0-", "out.bin.partial-" + ended + "-x",
    };
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.entries(), expected);
    EXPECT_EQ(corvane_test::readFile(folder.file("out.bin")), "new");
}
