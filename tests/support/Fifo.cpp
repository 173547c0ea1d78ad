#include "support/Fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace corvane_test {

Fifo::Fifo(std::string path) : mPath(std::move(path)), mMade(::mkfifo(mPath.c_str(), 0600) == 0) {}

Fifo::~Fifo()
{
    if (mMade && mMaker.isCurrent())
        ::unlink(mPath.c_str());
}

bool Fifo::finishesPromptly(const std::function<void()>& work) const
{
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    // A waiting reader is let go by a writer, a waiting writer by a reader.
    const int writer = ::open(mPath.c_str(), O_WRONLY | O_NONBLOCK);
    const int reader = ::open(mPath.c_str(), O_RDONLY | O_NONBLOCK);
    done.wait();
    for (int fd : {writer, reader}) {
        if (fd >= 0)
            ::close(fd);
    }
    return false;
}

} // namespace corvane_test
