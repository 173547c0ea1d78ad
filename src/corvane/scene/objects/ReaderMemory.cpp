/*
 * Installs the model reader's new-handler and sets the limit that a failed request is measured
 * against. install takes the reach from RAM plus swap, capped at the address space. From then on,
 * failedAllocation throws std::bad_alloc while an Import lives, and otherwise ends the process at
 * once.
 */
#include "corvane/scene/objects/ReaderMemory.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "corvane/scene/objects/ReaderReply.h"

namespace vesk {

namespace {

// The user half of a 64-bit address space: no request beyond it is met
// under any limit.
constexpr uint64_t sAddressSpace = uint64_t(1) << 47;

} // namespace

bool ReaderMemory::sImporting = false;
bool ReaderMemory::sFailedInImport = false;
bool ReaderMemory::sBeyondReachInImport = false;
size_t ReaderMemory::sLastFailedRequest = 0;
uint64_t ReaderMemory::sReach = UINT64_MAX;

uint64_t ReaderMemory::reach(uint64_t machineMemory)
{
    return machineMemory != 0 ? std::min(machineMemory, sAddressSpace) : sAddressSpace;
}

uint64_t ReaderMemory::machineMemory()
{
    struct sysinfo machine{};
    // mem_unit scales both counts; a failing sysinfo gives 0, which reach turns into the
    // address-space cap.
    return sysinfo(&machine) == 0 ? (uint64_t(machine.totalram) + machine.totalswap) * machine.mem_unit : 0;
}

void ReaderMemory::install()
{
    sReach = reach(machineMemory());
    std::set_new_handler(failedAllocation);
}

void ReaderMemory::failedAllocation()
{
    noteFailure(sLastFailedRequest);
    if (sImporting)
        throw std::bad_alloc();
    ranOut();
}

void ReaderMemory::ranOut()
{
    static const char line[] = "the model reader ran out of memory\n";
    // Uses only write and _exit, which allocate nothing; a short write is ignored.
    ssize_t ignored = write(STDERR_FILENO, line, sizeof(line) - 1);
    (void)ignored;
    _exit(ReaderReply::EXIT_OUT_OF_MEMORY);
}

} // namespace vesk
