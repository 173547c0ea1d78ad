/*
 * Lowers the soft file-size limit and ignores SIGXFSZ for the object's life. The destructor
 * restores both, in reverse order.
 */
#include "support/FileSizeLimit.h"

namespace corvane_test {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &mPrevious);
    rlimit limit = mPrevious;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &mPrevious);
    std::signal(SIGXFSZ, mPreviousHandler);
}

} // namespace corvane_test
