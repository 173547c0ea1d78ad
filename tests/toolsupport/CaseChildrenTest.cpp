// Cases whose children do what a case's child must not, run only by their
// own ctest entries (tests/toolsupport/CMakeLists.txt), which expect the
// harness to end each child with its case and to stop a hung set-up or
// tear-down: in any test program, not only in the harness's own. A child
// that returns from the case body or throws out of it ends at the case's
// end, failing the parent's case, and leaves the parent's program and
// folder alone; one that leaves during a later case or after the cases is
// named on its own case;
// a hung child, an orphaned grandchild and a program a case started and
// left running end with the test program.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

using corvane_test::ChildProcess;
using corvane_test::TempFolder;

// How a forked child leaves the case instead of ending.
enum ChildLeaving { LEAVING_BY_RETURN, LEAVING_BY_THROW };

// The parent holds a program it started and a folder while the child
// leaves the case; it waits for the child and finds both as they were.
void forkAChildThatLeaves(ChildLeaving leaving)
{
    const TempFolder folder;
    const ChildProcess program({"sleep", "infinity"});
    ASSERT_TRUE(program.started());
    // The child must not write out what the parent's buffers hold.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (leaving == LEAVING_BY_THROW)
            throw std::runtime_error("thrown out of a case by a forked child");
        return;
    }
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_EQ(waitpid(program.pid(), nullptr, WNOHANG), 0) << "the parent's program was ended by its forked child";
    EXPECT_TRUE(corvane_test::pathExists(folder.path())) << "the parent's folder was removed by its forked child";
}

void hang()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

TEST(CaseChildren, DISABLED_AChildThatReturnsEndsAtTheCasesEnd)
{
    forkAChildThatLeaves(LEAVING_BY_RETURN);
}

TEST(CaseChildren, DISABLED_AChildThatThrowsEndsAtTheCasesEnd)
{
    forkAChildThatLeaves(LEAVING_BY_THROW);
}

// A child that returns from its case once it is let go, never waited for
// by the case.
pid_t sLateChild = 0;
int sLetGo = -1;

void forkALateChild()
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::fflush(nullptr);
    sLateChild = fork();
    ASSERT_GE(sLateChild, 0);
    if (sLateChild == 0) {
        close(ends[1]);
        char byte;
        ASSERT_EQ(read(ends[0], &byte, 1), 0);
        return;
    }
    close(ends[0]);
    sLetGo = ends[1];
}

// The late child is let go by the next case, which waits until it has
// reported: the report comes during that case, which must not fail for it.
TEST(CaseChildren, DISABLED_AChildThatReturnsAfterItsCaseIsNamedOnIt)
{
    forkALateChild();
}

TEST(CaseChildren, DISABLED_ACaseAfterALateChildPasses)
{
    ASSERT_GT(sLateChild, 0) << "runs after the case with the late child";
    close(sLetGo);
    ASSERT_EQ(waitpid(sLateChild, nullptr, 0), sLateChild);
}

// The late child is let go once the cases are done: the test program waits
// for it and names it on its case.
class CaseChildrenAfterTheCases : public testing::Test
{
public:
    static void TearDownTestSuite() { close(sLetGo); }
};

TEST_F(CaseChildrenAfterTheCases, DISABLED_AChildThatReturnsIsNamedOnItsCase)
{
    forkALateChild();
}

// The child's own child, orphaned at once, holds the pipe the case waits on
// and the entry's output.
TEST(CaseChildren, DISABLED_AHungGrandchildEndsWithTheStoppedCase)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (fork() == 0)
            hang();
        _exit(0);
    }
    close(ends[1]);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    char byte;
    EXPECT_EQ(read(ends[0], &byte, 1), 0);
}

// The program holds the entry's output (its error stream) for ever.
TEST(CaseChildren, DISABLED_AProgramLeftRunningEndsWithTheTestProgram)
{
    static FILE* const sLeftRunning = popen("sleep infinity", "r");
    EXPECT_NE(sLeftRunning, nullptr);
}

class CaseChildrenHungSetUp : public testing::Test
{
public:
    static void SetUpTestSuite() { hang(); }
};

TEST_F(CaseChildrenHungSetUp, DISABLED_IsStopped) {}

class CaseChildrenHungTearDown : public testing::Test
{
public:
    static void TearDownTestSuite() { hang(); }
};

TEST_F(CaseChildrenHungTearDown, DISABLED_IsStopped) {}

} // namespace
