#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "corvane/platform/services/ChildProcess.h"
#include "support/FakePrograms.h"
#include "support/LogRecorder.h"

using corvane_test::FakePrograms;
using corvane_test::LogRecorder;
using vesk::ChildProcess;

namespace {

int sIdleCalls = 0;
void countIdle() { ++sIdleCalls; }

} // namespace

TEST(ChildProcess, PassesArgumentsAsTheyStandAndCollectsOutputAndStatus)
{
    FakePrograms programs;
    programs.addRecorder("helper", 3, "first line\nsecond line\n");
    const std::vector<std::string> arguments = {"helper", "--title=a b", "$(touch x)", "; rm -rf /", "", "line\nbreak"};
    ChildProcess child;
    ASSERT_TRUE(child.start(arguments, -1, true));
    EXPECT_EQ(child.wait(nullptr), 3);
    EXPECT_EQ(child.output(), "first line\nsecond line\n");
    EXPECT_EQ(programs.arguments("helper"), std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    EXPECT_EQ(programs.input("helper"), "");
}

TEST(ChildProcess, FeedsTheGivenInput)
{
    FakePrograms programs;
    programs.addRecorder("reader", 0);
    const int input = memfd_create("input", MFD_CLOEXEC);
    ASSERT_GE(input, 0);
    const std::string bytes("\x89PNG\r\n\x1a\n\0tail", 13);
    ASSERT_EQ(write(input, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    lseek(input, 0, SEEK_SET);
    ChildProcess child;
    ASSERT_TRUE(child.start({"reader"}, input, false));
    EXPECT_EQ(child.wait(nullptr), 0);
    close(input);
    EXPECT_EQ(programs.input("reader"), bytes);
}

TEST(ChildProcess, ChildSeesOnlyItsStandardStreams)
{
    FakePrograms programs;
    const int inherited = open("/dev/zero", O_RDONLY);  // no close-on-exec
    ASSERT_GE(inherited, 0);
    const std::string fd = "/proc/$$/fd/";
    programs.add("probe", "[ -e " + fd + std::to_string(inherited) + " ] && echo inherited\n"
                          "[ " + fd + "0 -ef /dev/null ] && echo stdin-null\n"
                          "[ " + fd + "2 -ef /dev/null ] && echo stderr-null\n"
                          "exit 0");
    ChildProcess child;
    ASSERT_TRUE(child.start({"probe"}, -1, true));
    EXPECT_EQ(child.wait(nullptr), 0);
    close(inherited);
    EXPECT_EQ(child.output(), "stdin-null\nstderr-null\n");
}

TEST(ChildProcess, KeepsCallingIdleWhileTheChildRuns)
{
    FakePrograms programs;
    programs.add("slow", "/bin/sleep 0.2; exit 1");
    sIdleCalls = 0;
    ChildProcess child;
    ASSERT_TRUE(child.start({"slow"}, -1, false));
    EXPECT_EQ(child.wait(&countIdle), 1);
    EXPECT_GT(sIdleCalls, 0);
}

TEST(ChildProcess, AbnormalEndGivesMinusOne)
{
    FakePrograms programs;
    programs.add("crash", "kill -9 $$");
    ChildProcess child;
    ASSERT_TRUE(child.start({"crash"}, -1, true));
    EXPECT_EQ(child.wait(nullptr), -1);
}

TEST(ChildProcess, MissingProgramIsLoggedAndNotStarted)
{
    FakePrograms programs;
    LogRecorder log;
    ChildProcess child;
    EXPECT_FALSE(child.start({"absent-helper", "x"}, -1, true));
    EXPECT_EQ(child.wait(nullptr), -1);
    EXPECT_FALSE(ChildProcess::launchDetached({"absent-helper"}));
    EXPECT_EQ(log.lines(), std::vector<std::string>(2, "could not start absent-helper: No such file or directory"));
}

TEST(ChildProcess, DetachedLaunchRunsWithoutBeingWaitedFor)
{
    FakePrograms programs;
    // The list is renamed into place, so the wait never sees it half written.
    const std::string args = "'" + programs.folder() + "/opener.args";
    programs.add("opener", "/bin/sleep 0.3\n"
                           "printf '%s\\0' \"$@\" > " + args + ".part'\n"
                           "/bin/mv " + args + ".part' " + args + "'");
    ASSERT_TRUE(ChildProcess::launchDetached({"opener", "-x", "/a b"}));
    ASSERT_TRUE(programs.waitForRun("opener"));
    EXPECT_EQ(programs.arguments("opener"), (std::vector<std::string>{"-x", "/a b"}));
}
