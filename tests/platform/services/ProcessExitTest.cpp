/*
 * Tests vesk::ProcessExit in its two modes. With a handler set, exit passes the status to the
 * handler and returns. With no handler, the process ends. The second case runs in a forked child
 * so the test process survives, then checks the child's exit status and that stdio's buffered line
 * reached the file.
 */
#include "corvane/platform/services/ProcessExit.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/FakePrograms.h"
#include "support/TempFolder.h"

namespace {

// -1 marks that the handler has not run.
int sRecorded = -1;

TEST(ProcessExit, AHandlerRecordsTheRequest)
{
    vesk::ProcessExit::setHandler([](int status) { sRecorded = status; });
    vesk::ProcessExit::exit(3);
    // Cleared at once so later cases reach the real exit.
    vesk::ProcessExit::setHandler(nullptr);
    EXPECT_EQ(sRecorded, 3);
}

// Without a handler the process ends with the status, its buffered output
// written, and nothing after the call runs.
TEST(ProcessExit, TheProductEndsTheProcessWithItsOutputFlushed)
{
    corvane_test::TempFolder folder;
    const std::string path = folder.file("out.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FILE* file = std::fopen(path.c_str(), "w");
        std::fputs("last line\n", file);
        // The line is still in stdio's buffer here, so it reaches the file only if exit flushes;
        // the _exit(1) below, which does not flush, runs only if exit returns.
        vesk::ProcessExit::exit(7);
        std::fputs("after the exit\n", file);
        std::fclose(file);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(corvane_test::readWholeFile(path), "last line\n");
}

} // namespace
