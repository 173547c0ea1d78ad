#include "cpr/src/AddressSpace.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

namespace cpr {

namespace {

// The bytes the process maps, from the first field of /proc/self/statm
// (read without allocating: memory may be nearly gone); 0 when unreadable.
uint64_t mappedBytes()
{
    const int file = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[64] = {};
    const ssize_t read = ::read(file, text, sizeof(text) - 1);
    close(file);
    return read > 0 ? std::strtoull(text, nullptr, 10) * uint64_t(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

bool AddressSpace::roomFor(uint64_t bytes)
{
    rlimit limit = {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    const uint64_t mapped = mappedBytes();
    return mapped != 0 && mapped + bytes + sMargin <= limit.rlim_cur;
}

} // namespace cpr
