/*
 * Tests for ChildProcess, which runs a program with the arguments, input, environment and limits
 * given in a ChildProcessDesc. Programs named by FakePrograms stand in for real helpers and record
 * what they got. Each test builds a desc with describe(), calls start(), then either streams
 * standard output with read() or calls wait(), which returns a ChildProcessEnd. After the wait,
 * output() and errorOutput() give what was captured. The helpers in the unnamed namespace cover
 * waiting for pipes, pids and pidfds, and a forked program that starts a child and ends without
 * killing it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "corvane/platform/services/ChildProcess.h"
#include "support/AddressSpaceLimit.h"
#include "support/FakePrograms.h"
#include "support/LogRecorder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

using corvane_test::FakePrograms;
using corvane_test::LogRecorder;
using vesk::ChildProcess;
using vesk::ChildProcessDesc;
using vesk::ChildProcessEnd;

namespace {

// Shared with the idle test, which zeroes it before its wait. countIdle is passed to wait() as the
// idle callback and only counts its calls.
int sIdleCalls = 0;
void countIdle() { ++sIdleCalls; }

// Fills only arguments, input and the output flag; every other field keeps its ChildProcessDesc
// default. An input of -1 gives the child no input, which the stream test sees as /dev/null on
// standard input.
ChildProcessDesc describe(const std::vector<std::string>& arguments, int input = -1, bool captureOutput = true)
{
    ChildProcessDesc desc;
    desc.arguments = arguments;
    desc.input = input;
    desc.captureOutput = captureOutput;
    return desc;
}

// Everything the child writes on standard output, read as it streams.
std::string readAll(ChildProcess& child)
{
    std::string all;
    char chunk[100];
    // Each read returns at most 100 bytes, so longer output arrives over several passes; the loop
    // stops at the first read that returns zero or less.
    for (int64_t got; (got = child.read(chunk, sizeof(chunk), nullptr)) > 0;)
        all.append(chunk, size_t(got));
    return all;
}

// What a child prints when it runs to a clean end.
std::string outputOfCleanRun(const ChildProcessDesc& desc)
{
    // ASSERT_* needs a function returning void, so this uses EXPECT_*: a failed start or a bad
    // status is still reported, and whatever output there is gets returned.
    ChildProcess child;
    EXPECT_TRUE(child.start(desc));
    EXPECT_TRUE(child.wait(nullptr).exitedWith(0));
    return child.output();
}

bool processGone(pid_t pid)
{
    // Signal 0 only checks that the process exists. An unreaped zombie still exists, so this turns
    // true only once the process has also been reaped.
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// Everything until the writer closes the pipe.
std::string readToEnd(int fd)
{
    std::string all;
    char chunk[64];
    // read returns 0 only when every writer has closed. A read cut short by a signal (EINTR) is
    // retried, and any other error ends the loop.
    for (ssize_t got; (got = read(fd, chunk, sizeof(chunk))) != 0;)
        if (got > 0)
            all.append(chunk, size_t(got));
        else if (errno != EINTR)
            break;
    return all;
}

// Whether the process ends, awaited through a handle that becomes readable
// at its end (it need not be our child). The bound only keeps a process
// that never ends from holding the test forever.
bool awaitEnd(int handle)
{
    // The timeout is 120000 ms, two minutes. poll returns 1 once the pidfd becomes readable at the
    // process's end, and 0 if time runs out first.
    pollfd ready{handle, POLLIN, 0};
    int got;
    do
        got = poll(&ready, 1, 120000);
    while (got < 0 && errno == EINTR);
    return got == 1;
}

// A program of ours in a process of its own: starts the lasting child,
// reports the child's process id on report, then waits until order is
// closed and ends without running any destructor (the child is not killed
// on the way out).
[[noreturn]] void runProgramStartingAChild(int report, int order, int signal)
{
    // The forked program inherits the test's signal dispositions. Resetting to the default makes
    // SIGTERM and SIGINT end it by that signal, which the parent checks with WTERMSIG.
    if (signal != 0)
        ::signal(signal, SIG_DFL);
    ChildProcess child;
    std::string line;
    char chunk[32];
    const bool started = child.start(describe({"lasting"}));
    // The lasting script echoes its pid and a newline first, so reading stops at the newline. If
    // start failed, the line stays empty and the parent's check on the report catches it.
    for (int64_t got; started && line.find('\n') == std::string::npos &&
                      (got = child.read(chunk, sizeof(chunk), nullptr)) > 0;)
        line.append(chunk, size_t(got));
    ssize_t ignored = write(report, line.data(), line.size());
    (void)ignored;
    // Closing report lets the parent's readToEnd see end of file.
    close(report);
    char go;
    // Blocks until the parent closes its end of order (read returns 0) or a signal ends this
    // program.
    ignored = read(order, &go, 1);
    // _exit skips destructors, so ChildProcess never gets to kill the child here; the test checks
    // that the child ends anyway.
    _exit(0);
}

} // namespace

TEST(ChildProcess, PassesArgumentsAsTheyStandAndCollectsOutputAndStatus)
{
    FakePrograms programs;
    programs.addRecorder("helper", 3, "first line\nsecond line\n");
    // Spaces, shell syntax, an empty string and an embedded newline must all reach the program
    // unchanged, which shows no shell reads them.
    const std::vector<std::string> arguments = {"helper", "--title=a b", "$(touch x)", "; rm -rf /", "", "line\nbreak"};
    ChildProcess child;
    ASSERT_TRUE(child.start(describe(arguments)));
    EXPECT_TRUE(child.wait(nullptr).exitedWith(3));
    EXPECT_EQ(child.output(), "first line\nsecond line\n");
    EXPECT_EQ(programs.arguments("helper"), std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    // No input was given, so the recorder read nothing.
    EXPECT_EQ(programs.input("helper"), "");
}

TEST(ChildProcess, FeedsTheGivenInput)
{
    FakePrograms programs;
    programs.addRecorder("reader", 0);
    const int input = memfd_create("input", MFD_CLOEXEC);
    ASSERT_GE(input, 0);
    // 13 bytes, including a NUL and non-text bytes, so the input must pass through as raw bytes.
    const std::string bytes("\x89PNG\r\n\x1a\n\0tail", 13);
    ASSERT_EQ(write(input, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The write left the offset at the end. The child shares this descriptor's offset, so it would
    // read nothing without the rewind.
    lseek(input, 0, SEEK_SET);
    ChildProcess child;
    ASSERT_TRUE(child.start(describe({"reader"}, input, false)));
    EXPECT_TRUE(child.wait(nullptr).exitedWith(0));
    close(input);
    EXPECT_EQ(programs.input("reader"), bytes);
}

TEST(ChildProcess, ChildSeesOnlyItsStandardStreams)
{
    FakePrograms programs;
    // Without close-on-exec this descriptor survives exec unless ChildProcess closes it; the probe
    // reports whether the child still has it.
    const int inherited = open("/dev/zero", O_RDONLY);  // no close-on-exec
    ASSERT_GE(inherited, 0);
    // In the script, $$ is the shell's own pid, so /proc/$$/fd lists the child's own descriptors.
    // -ef compares device and inode.
    const std::string fd = "/proc/$$/fd/";
    programs.add("probe", "[ -e " + fd + std::to_string(inherited) + " ] && echo inherited\n"
                          "[ " + fd + "0 -ef /dev/null ] && echo stdin-null\n"
                          "[ " + fd + "2 -ef /dev/null ] && echo stderr-null\n"
                          "exit 0");
    ChildProcess child;
    ASSERT_TRUE(child.start(describe({"probe"})));
    EXPECT_TRUE(child.wait(nullptr).exitedWith(0));
    close(inherited);
    EXPECT_EQ(child.output(), "stdin-null\nstderr-null\n");
}

TEST(ChildProcess, KeepsCallingIdleWhileTheChildRuns)
{
    FakePrograms programs;
    // The 0.2 s sleep keeps the child running long enough for the wait to call idle at least once.
    programs.add("slow", "/bin/sleep 0.2; exit 1");
    sIdleCalls = 0;
    ChildProcess child;
    ASSERT_TRUE(child.start(describe({"slow"}, -1, false)));
    EXPECT_TRUE(child.wait(&countIdle).exitedWith(1));
    EXPECT_GT(sIdleCalls, 0);
}

TEST(ChildProcess, AnEndBySignalKeepsTheSignal)
{
    const struct {
        const char* name;
        int signal;
        const char* described;
    } cases[] = {
        {"ABRT", SIGABRT, "ended by SIGABRT"},
        {"SEGV", SIGSEGV, "ended by SIGSEGV"},
        {"KILL", SIGKILL, "ended by SIGKILL"},
        {"TERM", SIGTERM, "ended by SIGTERM"},
        {"BUS", SIGBUS, "ended by SIGBUS"},
    };
    FakePrograms programs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shell kills itself with the named signal after printing. The line written before the
        // signal must still be captured.
        programs.add("crash", std::string("echo partial; kill -") + c.name + " $$");
        ChildProcess child;
        ASSERT_TRUE(child.start(describe({"crash"})));
        const ChildProcessEnd end = child.wait(nullptr);
        EXPECT_EQ(end.kind, ChildProcessEnd::END_SIGNALLED);
        EXPECT_EQ(end.code, c.signal);
        EXPECT_FALSE(end.exitedWith(0));
        EXPECT_EQ(end.describe(), c.described);
        EXPECT_EQ(child.output(), "partial\n");
    }
}

TEST(ChildProcess, TheTimeLimitKillsAChildThatDoesNotEnd)
{
    FakePrograms programs;
    // exec puts sleep in the shell's place, so no second process holds the output pipe after the
    // child is killed.
    programs.add("hang", "echo started; exec /bin/sleep 1000");
    for (const bool streaming : {false, true}) {
        SCOPED_TRACE(streaming);
        ChildProcessDesc desc = describe({"hang"});
        // 50 ms. The streaming pass also checks that read() ends once the limit kills the child.
        desc.timeLimitMilliseconds = 50;
        ChildProcess child;
        ASSERT_TRUE(child.start(desc));
        if (streaming) {
            // The stream ends with the kill; on a busy machine the limit may
            // come before the shell has written its one line.
            const std::string streamed = readAll(child);
            EXPECT_TRUE(streamed.empty() || streamed == "started\n") << streamed;
        }
        const ChildProcessEnd end = child.wait(nullptr);
        EXPECT_EQ(end.kind, ChildProcessEnd::END_TIMED_OUT);
        EXPECT_EQ(end.describe(), "was killed at its time limit");
    }
}

TEST(ChildProcess, AChildThatEndsInTimeIsNotKilled)
{
    FakePrograms programs;
    programs.add("quick", "echo done; exit 4");
    ChildProcessDesc desc = describe({"quick"});
    // 600000 ms is ten minutes, far beyond this run, so the limit must not change the status.
    desc.timeLimitMilliseconds = 600000;
    ChildProcess child;
    ASSERT_TRUE(child.start(desc));
    EXPECT_TRUE(child.wait(nullptr).exitedWith(4));
    EXPECT_EQ(child.output(), "done\n");
}

TEST(ChildProcess, GoingAwayKillsAndReapsAChildStillRunning)
{
    FakePrograms programs;
    corvane_test::TempFolder folder;
    const std::string pidFile = folder.file("pid");
    // The pid goes to a .part file and is renamed into place, so readFile never sees half a
    // number. The mv comes before "echo ready", so the file exists once ready has been read.
    programs.add("hang", "echo $$ > '" + pidFile + ".part'; /bin/mv '" + pidFile + ".part' '" + pidFile +
                             "'; echo ready; exec /bin/sleep 1000");
    pid_t pid = 0;
    {
        ChildProcess child;
        ASSERT_TRUE(child.start(describe({"hang"})));
        char line[6];
        // "ready\n" is exactly 6 bytes.
        ASSERT_EQ(child.read(line, sizeof(line), nullptr), 6);
        pid = pid_t(std::stol(corvane_test::readFile(pidFile)));
        EXPECT_FALSE(processGone(pid));
    }
    // Leaving the block destroyed the ChildProcess. Because a zombie still counts as present, this
    // holds only if the child was both killed and reaped.
    EXPECT_TRUE(processGone(pid));
}

TEST(ChildProcess, TheAddressSpaceLimitAppliesInTheChild)
{
    FakePrograms programs;
    // The shell reports its own soft limit in KiB.
    programs.add("limits", "ulimit -v");
    const struct {
        uint64_t bytes;
        const char* reported;
    } cases[] = {
        {uint64_t(256) << 20, "262144\n"},
        {uint64_t(1) << 30, "1048576\n"},
        {uint64_t(3) << 30, "3145728\n"},
    };
    for (const auto& c : cases) {
        ChildProcessDesc desc = describe({"limits"});
        desc.addressSpaceLimit = c.bytes;
        EXPECT_EQ(outputOfCleanRun(desc), c.reported) << c.bytes;
    }
}

TEST(ChildProcess, AChildOverItsAddressSpaceLimitCannotAllocate)
{
    FakePrograms programs;
    // dd asks for one block of the given size before it reads anything.
    programs.add("allocate", "/bin/dd if=/dev/zero of=/dev/null bs=$1 count=1 2>/dev/null && echo allocated");
    const struct {
        const char* blockSize;
        bool allocated;
    } cases[] = {{"1M", true}, {"512M", false}};
    for (const auto& c : cases) {
        ChildProcessDesc desc = describe({"allocate", c.blockSize});
        desc.addressSpaceLimit = uint64_t(128) << 20;
        ChildProcess child;
        ASSERT_TRUE(child.start(desc));
        EXPECT_EQ(child.wait(nullptr).exitedWith(0), c.allocated) << c.blockSize;
        EXPECT_EQ(child.output(), c.allocated ? "allocated\n" : "") << c.blockSize;
    }
}

// With our address space full to the last page a child still starts, with
// or without pipes, waited for or detached: the file panel and the message
// boxes must work when memory has run out.
TEST(ChildProcess, StartsWithTheAddressSpaceFull)
{
    FakePrograms programs;
    programs.add("answer", "echo yes; echo said >&2");
    // The list is renamed into place, so the wait never sees it half written.
    const std::string args = "'" + programs.folder() + "/mark.args";
    // Arguments are written NUL-separated, so the test can split them back exactly.
    programs.add("mark", "printf '%s\\0' \"$@\" > " + args + ".part'\n/bin/mv " + args + ".part' " + args + "'");
    const struct {
        const char* how;
        uint64_t room;
        bool detached;
        bool captureError;
    } cases[] = {
        {"no room, output", 0, false, false},
        {"no room, output and error", 0, false, true},
        {"a page", 4096, false, true},
        {"three quarters of a start's stack", 192 * 1024, false, false},
        {"no room, detached", 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ChildProcessDesc desc = describe({"answer"});
        desc.captureError = c.captureError;
        // The same start once with room: what the address sanitizer records
        // of the start's own allocations is then made before the limit.
        if (!c.detached)
            ChildProcess().start(desc);
        ChildProcess child;
        bool started = false;
        {
            // The limit object lives only for this block, so the wait and the checks after it run
            // once it is gone.
            const corvane_test::AddressSpaceLimit full(c.room);
            started = c.detached ? ChildProcess::launchDetached({"mark", c.how}) : child.start(desc);
        }
        ASSERT_TRUE(started);
        if (c.detached) {
            // A detached child cannot be waited on, so the test waits for mark's record of its
            // arguments instead.
            ASSERT_TRUE(programs.waitForRun("mark"));
            EXPECT_EQ(programs.arguments("mark"), std::vector<std::string>{c.how});
            continue;
        }
        EXPECT_TRUE(child.wait(nullptr).exitedWith(0));
        EXPECT_EQ(child.output(), "yes\n");
        EXPECT_EQ(child.errorOutput(), c.captureError ? "said\n" : "");
    }
}

// Starts from several threads at once each get their child.
TEST(ChildProcess, StartsFromSeveralThreadsAtOnce)
{
    FakePrograms programs;
    programs.add("echo-back", "echo \"$1\"");
    // 4 threads each start 10 children. Each thread writes only its own outputs slot, so no lock
    // is needed, and a child's output that reached the wrong thread would show up as a stray
    // digit.
    constexpr int sThreads = 4;
    constexpr int sStarts = 10;
    std::vector<std::string> outputs(sThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < sThreads; ++t) {
        threads.emplace_back([t, &outputs] {
            for (int i = 0; i < sStarts; ++i) {
                ChildProcess child;
                if (child.start(describe({"echo-back", std::to_string(t)})) && child.wait(nullptr).exitedWith(0))
                    outputs[size_t(t)] += child.output();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < sThreads; ++t) {
        std::string expected;
        for (int i = 0; i < sStarts; ++i)
            expected += std::to_string(t) + "\n";
        EXPECT_EQ(outputs[size_t(t)], expected) << t;
    }
}

TEST(ChildProcess, CapturesStandardErrorApartFromOutput)
{
    FakePrograms programs;
    programs.add("talk", "echo out; echo 'the reason' >&2; echo more");
    ChildProcessDesc desc = describe({"talk"});
    desc.captureError = true;
    ChildProcess child;
    ASSERT_TRUE(child.start(desc));
    EXPECT_TRUE(child.wait(nullptr).exitedWith(0));
    EXPECT_EQ(child.output(), "out\nmore\n");
    EXPECT_EQ(child.errorOutput(), "the reason\n");
}

// The last bytes are the ones kept: a child's final line says why it
// stopped, however much it wrote before.
TEST(ChildProcess, KeepsTheLastOfStandardErrorUpToItsLimitWithoutBlockingTheChild)
{
    FakePrograms programs;
    const std::string last = "the last line\n";
    const size_t limit = ChildProcess::sErrorOutputLimit;
    // Sizes below the limit, one where the last line just fits, exactly at the limit, one over,
    // and several multiples. 64 times the limit means the child could only finish if the pipe was
    // drained while it ran.
    const size_t written[] = {0, 1000, limit - last.size(), limit, limit + 1, 2 * limit, 4 * limit + 7, 64 * limit};
    for (const size_t before : written) {
        const std::string script = "/usr/bin/head -c " + std::to_string(before) + " /dev/zero >&2; ";
        programs.add("chatty", script + "echo 'the last line' >&2; echo end");
        ChildProcessDesc desc = describe({"chatty"});
        desc.captureError = true;
        ChildProcess child;
        ASSERT_TRUE(child.start(desc));
        EXPECT_TRUE(child.wait(nullptr).exitedWith(0));
        const std::string kept = child.errorOutput();
        // The last line is 14 bytes. For before = limit + 1 the sum is limit + 15, so exactly
        // limit bytes are kept.
        EXPECT_EQ(kept.size(), std::min(before + last.size(), limit)) << before;
        // What precedes the last line is zeros from /dev/zero, cut from the front.
        EXPECT_EQ(kept, std::string(kept.size() - last.size(), '\0') + last) << before;
        EXPECT_EQ(child.output(), "end\n");
    }
}

TEST(ChildProcess, ReadsTheOutputAsItComes)
{
    FakePrograms programs;
    corvane_test::TempFolder folder;
    const std::string flag = folder.file("go");
    // The second line waits for the test to have read the first.
    programs.add("stream", "echo first\nwhile [ ! -e '" + flag + "' ]; do /bin/sleep 0.01; done\necho second");
    ChildProcess child;
    ASSERT_TRUE(child.start(describe({"stream"})));
    char chunk[64];
    // The script writes "first\n" (6 bytes) and then waits for the flag, so this read can only
    // return the first line.
    ASSERT_EQ(child.read(chunk, sizeof(chunk), nullptr), 6);
    EXPECT_EQ(std::string(chunk, 6), "first\n");
    corvane_test::writeWholeFile(flag, "");
    EXPECT_EQ(readAll(child), "second\n");
    // The stream has ended but the child may not yet have been seen to end, so this polls every 1
    // ms until running() turns false.
    while (child.running())
        poll(nullptr, 0, 1);
    EXPECT_FALSE(child.running());
    EXPECT_TRUE(child.wait(nullptr).exitedWith(0));
    // Bytes already taken through read() do not show up again in output().
    EXPECT_EQ(child.output(), "");
}

TEST(ChildProcess, SetsTheGivenVariablesOnTopOfOurs)
{
    FakePrograms programs;
    programs.add("show", "echo \"$LC_ALL|$KEPT|$REPLACED\"");
    corvane_test::ScopedEnvironment environment;
    environment.set("KEPT", "ours");
    environment.set("REPLACED", "ours");
    environment.unset("LC_ALL");
    const struct {
        std::vector<std::string> settings;
        const char* shown;
    } cases[] = {
        {{}, "|ours|ours\n"},
        {{"LC_ALL=C.UTF-8"}, "C.UTF-8|ours|ours\n"},
        {{"LC_ALL=C.UTF-8", "REPLACED=theirs"}, "C.UTF-8|ours|theirs\n"},
        {{"REPLACED="}, "|ours|\n"},
    };
    for (const auto& c : cases) {
        ChildProcessDesc desc = describe({"show"});
        desc.environment = c.settings;
        EXPECT_EQ(outputOfCleanRun(desc), c.shown);
    }
}

TEST(ChildProcess, AProgramGivenByPathIsNotLookedUp)
{
    FakePrograms programs;
    corvane_test::TempFolder elsewhere;
    const std::string program = elsewhere.file("tool");
    corvane_test::writeWholeFile(program, "#!/bin/sh\necho by path\n");
    chmod(program.c_str(), 0755);
    LogRecorder log;
    ChildProcess byPath;
    ASSERT_TRUE(byPath.start(describe({program})));
    EXPECT_TRUE(byPath.wait(nullptr).exitedWith(0));
    EXPECT_EQ(byPath.output(), "by path\n");
    ChildProcess byName;
    // "tool" exists only in the other folder, so a bare name does not find it. The failed start is
    // logged with the error text of ENOENT.
    EXPECT_FALSE(byName.start(describe({"tool"})));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"could not start tool: No such file or directory"});
}

TEST(ChildProcess, MissingProgramIsLoggedAndNotStarted)
{
    FakePrograms programs;
    LogRecorder log;
    ChildProcess child;
    EXPECT_FALSE(child.start(describe({"absent-helper", "x"})));
    // A failed start leaves nothing to wait for, and the wait reports END_NOT_STARTED.
    EXPECT_EQ(child.wait(nullptr).kind, ChildProcessEnd::END_NOT_STARTED);
    EXPECT_FALSE(ChildProcess::launchDetached({"absent-helper"}));
    // Both failed starts, attached and detached, log the same line.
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
    // opener sleeps 0.3 s before recording, so launchDetached returning true first shows it did
    // not wait for the program.
    ASSERT_TRUE(ChildProcess::launchDetached({"opener", "-x", "/a b"}));
    ASSERT_TRUE(programs.waitForRun("opener"));
    EXPECT_EQ(programs.arguments("opener"), (std::vector<std::string>{"-x", "/a b"}));
}

TEST(ChildProcess, AChildEndsWithTheProgramThatStartedItHoweverTheProgramEnds)
{
    FakePrograms programs;
    programs.add("lasting", "echo $$; exec /bin/sleep 1000");
    // How the program ends: by a signal it cannot catch, by signals it does
    // not catch, or on its own without killing the child.
    const struct {
        const char* how;
        int signal;
    } cases[] = {{"SIGKILL", SIGKILL}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"exit", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // report carries the lasting child's pid to the test; closing order tells the program to
        // exit. O_CLOEXEC keeps the lasting child from inheriting either pipe, which would
        // otherwise hold back end of file.
        int report[2], order[2];
        ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(order, O_CLOEXEC), 0);
        const pid_t program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            // The forked program closes the ends it does not use, so the pipes' end of file
            // depends only on the ends that matter.
            close(report[0]);
            close(order[1]);
            runProgramStartingAChild(report[1], order[0], c.signal);
        }
        // The test's copy of the write end must be closed, or readToEnd would never see end of
        // file.
        close(report[1]);
        close(order[0]);
        const std::string said = readToEnd(report[0]);
        close(report[0]);
        ASSERT_FALSE(said.empty());
        const pid_t lasting = pid_t(std::stol(said));
        // The lasting process is the forked program's child, not ours, so waitpid cannot wait on
        // it. A pidfd can, because it turns readable when the process ends.
        const int handle = int(syscall(SYS_pidfd_open, lasting, 0));
        ASSERT_GE(handle, 0);
        int status = 0;
        // In the signal cases order stays open, so the program is still blocked in its read when
        // the signal arrives; order is closed only after the program has been reaped.
        if (c.signal != 0)
            kill(program, c.signal);
        else
            close(order[1]);
        ASSERT_EQ(waitpid(program, &status, 0), program);
        if (c.signal != 0) {
            close(order[1]);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal);
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const bool ended = awaitEnd(handle);
        EXPECT_TRUE(ended);
        // A child that outlived its program is killed here, so it does not linger after the test.
        if (!ended)
            kill(lasting, SIGKILL);
        close(handle);
    }
}
