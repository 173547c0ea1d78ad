#pragma once

#include <sys/resource.h>

#include <csignal>

namespace corvane_test {

// While it lives, no file of the process grows past the given bytes: a
// write beyond fails as on a full disk (the signal that would end the
// process is ignored meanwhile). Works for every user, root included, where
// a read-only folder would not stop the write.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit mPrevious = {};
    void (*mPreviousHandler)(int) = nullptr;
};

} // namespace corvane_test
