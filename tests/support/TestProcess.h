#pragma once

#include <string>
#include <vector>

namespace corvane_test {

// The test program's own process, as the test main marks it, and every
// process it starts. A child forked in a case runs a copy of the test
// framework, and the framework must never run on in it: the child of a case
// that returns from the case body, or throws out of it, would run the rest
// of the cases a second time and print a second summary. Such a child ends
// at the next case boundary it reaches (StrayProcessGuard), and the test
// process reads its report and fails the case. The test process is also
// the reaper of every process below it, orphans included: what a case left
// running ends when the program ends or a case is stopped, instead of
// holding the entry's output open until its time limit.
class TestProcess
{
public:
    // Marks the calling process as the test process (once, in the test
    // main, before any case runs).
    static void mark();
    // Whether the calling process is the test process.
    static bool isCurrent();

    // What an ended stray reported: the case it came from (the stretch of
    // the run it was forked in, outside a case) and a message that names
    // it and where the stray came to.
    struct StrayReport
    {
        std::string origin;
        std::string message;
    };

    // Ends the calling process, which is not the test process, at once: its
    // report goes to the error stream and to the test process. Nothing of
    // the test framework's or of the parent's runs in it any more.
    [[noreturn]] static void endStray(const std::string& origin, const std::string& where);
    // The reports of the processes ended so since the last call, oldest
    // first.
    static std::vector<StrayReport> takeStrayReports();
    // Waits, once the cases are done, until every process forked from the
    // test process has ended or started another program, so that a stray
    // still on its way out of a case reports before what is left is
    // ended; the reports of the processes ended so since the last take.
    static std::vector<StrayReport> awaitForkedProcesses();

    // Kills every process below the calling process (the test process, or
    // the parent that started it), however deep and wherever it moved, and
    // reaps it.
    static void endDescendants();

    // The status a process ended by endStray exits with.
    static constexpr int sStrayStatus = 86;
};

} // namespace corvane_test
