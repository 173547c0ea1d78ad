#pragma once

#include <sys/types.h>
#include <unistd.h>

namespace corvane_test {

// The process that made an object. A child forked from a test process holds
// copies of its parent's objects and runs their destructors when it calls
// exit: an object that owns something of its process's (a folder to remove,
// a thread to stop, the file that names the running case) acts only in the
// process that made it and leaves the rest to that one.
class MakerProcess
{
public:
    bool isCurrent() const { return getpid() == mPid; }

private:
    pid_t mPid = getpid();
};

} // namespace corvane_test
