#pragma once

namespace corvane_test {

// The test program's first process, which only starts the test process and
// waits for it. The test process reaps what its cases leave while it runs
// (TestProcess), but not when it ends by a signal (an abort, a crash) or a
// sanitizer's report: its children, and the orphans it had taken in, come
// here then. Once the test process has ended, however it ended, every
// process left below is ended, so none holds the entry's output open past
// the end of the program; the parent then ends as the test process did, a
// signal named on the error stream.
class ReapingParent
{
public:
    // Returns in the test process. The parent never returns; when it
    // cannot fork, the calling process runs the cases itself.
    static void startTestProcess();
};

} // namespace corvane_test
