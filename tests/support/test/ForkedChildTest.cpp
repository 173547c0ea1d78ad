// A case may fork a child that ends with exit, running the exit-time
// teardown of everything the test process had made, the harness's listeners
// among it. That teardown must end, and leave what belongs to the parent
// case as it is: its per-user folder and what is in it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

namespace {

using corvane_test::pathExists;

// The status the child ends with: its teardown must neither hang nor
// change it.
const int sStatuses[] = {0, 3};

TEST(ForkedChild, ItsExitEndsAndLeavesTheParentsCaseAlone)
{
    for (const int exitStatus : sStatuses) {
        SCOPED_TRACE(exitStatus);
        const std::string kept = std::string(std::getenv("XDG_DATA_HOME")) + "/kept.txt";
        std::ofstream(kept) << "the parent's";

        // The child's exit writes out what its copy of the buffers holds.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0)
            std::exit(exitStatus);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
        EXPECT_EQ(WEXITSTATUS(status), exitStatus);
        EXPECT_TRUE(pathExists(kept)) << kept;
    }
}

} // namespace
