#include "corvane/scene/objects/ReaderMemory.h"

#include <unistd.h>

#include <new>

#include "corvane/scene/objects/ReaderReply.h"

namespace vesk {

bool ReaderMemory::sImporting = false;
bool ReaderMemory::sFailedInImport = false;

void ReaderMemory::install()
{
    std::set_new_handler(failedAllocation);
}

void ReaderMemory::failedAllocation()
{
    noteFailure();
    if (sImporting)
        throw std::bad_alloc();
    ranOut();
}

void ReaderMemory::ranOut()
{
    static const char line[] = "the model reader ran out of memory\n";
    ssize_t ignored = write(STDERR_FILENO, line, sizeof(line) - 1);
    (void)ignored;
    _exit(ReaderReply::EXIT_OUT_OF_MEMORY);
}

} // namespace vesk
