#include "corvane/platform/services/ProcessExit.h"

#include <unistd.h>

#include <cstdio>

namespace vesk {

ProcessExit::Handler ProcessExit::sHandler = nullptr;

void ProcessExit::exit(int status)
{
    if (sHandler) {
        sHandler(status);
        return;
    }
    // The log file and standard output keep their last lines.
    std::fflush(nullptr);
    _exit(status);
}

void ProcessExit::setHandler(Handler handler)
{
    sHandler = handler;
}

} // namespace vesk
