/*
 * Checks Log, which writes each formatted line with a newline to a console stream and, once
 * setFileOut names a file, to that file as well. setConsoleOut moves the console lines to another
 * stream, and nullptr brings them back to standard output. Log's outputs are process-wide.
 */
#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/core/Log.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

using vesk::Log;

TEST(Log, LinesReachStandardOutputAndTheFile)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("log.txt");
    Log::setFileOut(path.c_str());
    // Capture starts after setFileOut, so only the two log lines are captured.
    testing::internal::CaptureStdout();
    Log::info("opening image %s", "a.png");
    Log::error("cannot open image %s", "b.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "opening image a.png\ncannot open image b.png\n");
    // Flushed per line: readable while the file is still open.
    EXPECT_EQ(corvane_test::readFile(path), "opening image a.png\ncannot open image b.png\n");

    const std::string second = folder.file("second.txt");
    // After the switch, lines reach only the second file and the first keeps what it had.
    Log::setFileOut(second.c_str());
    Log::info("%d", 42);
    EXPECT_EQ(corvane_test::readFile(path), "opening image a.png\ncannot open image b.png\n");
    EXPECT_EQ(corvane_test::readFile(second), "42\n");

    // A file that cannot be opened leaves standard output only.
    Log::setFileOut(folder.file("missing/log.txt").c_str());
    testing::internal::CaptureStdout();
    Log::info("still here");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "still here\n");
}

TEST(Log, LongLinesAreNotCut)
{
    // The recorder gets each line without its newline, as the comparison with longText shows.
    corvane_test::LogRecorder recorder;
    const std::string longText(3000, 'x');
    testing::internal::CaptureStdout();
    Log::info("%s", longText.c_str());
    // Capturing only keeps the 3000 characters off the console; the output is not checked.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(recorder.lines().size(), 1u);
    EXPECT_EQ(recorder.lines()[0], longText);
}

TEST(Log, ConsoleLinesMoveToAnotherStreamAndBack)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Log::setConsoleOut(stderr);
    Log::info("to the side");
    Log::setConsoleOut(nullptr);
    Log::info("back");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to the side\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "back\n");
}
