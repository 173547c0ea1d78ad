/*
 * Runs registered fake programs as real child processes through ChildProcess, then checks what
 * each run printed, its exit status and the argument lists FakePrograms recorded for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/FakePrograms.h"

using corvane_test::ChildProcess;
using corvane_test::FakePrograms;

// A stand-in file panel answers a queue, one answer a run, then cancels;
// each run's arguments stay apart.
TEST(FakePrograms, AQueuedRecorderAnswersInOrderThenCancels)
{
    FakePrograms programs;
    // Two answers are queued for three runs, so the third run is expected to print an empty line
    // and exit with status 1.
    programs.addQueuedRecorder("zenity", {"/a/cube.obj\n", "/b/work it.cvscene\n"});
    const struct
    {
        std::string argument;
        std::string answer;
        int status;
    } runs[] = {{"--title=Open", "/a/cube.obj", 0}, {"--title=Save As", "/b/work it.cvscene", 0}, {"--title=Again", "", 1}};
    for (const auto& run : runs) {
        ChildProcess zenity({"zenity", "--file-selection", run.argument});
        EXPECT_EQ(zenity.readLine(), run.answer) << run.argument;
        EXPECT_EQ(zenity.wait(), run.status) << run.argument;
    }
    // Each recorded list holds one run's arguments without the program's name; arguments() gives
    // only the latest run's list.
    const std::vector<std::vector<std::string>> recorded = programs.runs("zenity");
    ASSERT_EQ(recorded.size(), 3u);
    for (size_t i = 0; i < recorded.size(); ++i)
        EXPECT_EQ(recorded[i], (std::vector<std::string>{"--file-selection", runs[i].argument}));
    EXPECT_EQ(programs.arguments("zenity"), recorded.back());
}

// Beside the system's programs, a stand-in comes first.
TEST(FakePrograms, StandInsCanComeBeforeTheSystemsPrograms)
{
    FakePrograms programs(FakePrograms::PATH_FIRST);
    programs.add("uname", "printf 'stand-in\\n'");
    ChildProcess uname({"uname"});
    EXPECT_EQ(uname.readLine(), "stand-in");
    EXPECT_EQ(uname.wait(), 0);
    // A program with no fake registered is still found on the system's PATH.
    EXPECT_EQ(ChildProcess::run({"true"}), 0);
}
