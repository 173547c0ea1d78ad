// A read the address-space check refuses under a real limit, freed, then
// what a user does next, with the C library's own allocator. Run by
// AddressSpaceUnderALimit (tests/cpr/AddressSpaceTest.cpp); built without
// the sanitizers, whose allocator is another and whose programs cannot
// start under a limit.
//
//   freedheap_plain BLOCK ROOM
//
// The limit stands ROOM MiB over the driver's reserve above what the
// program maps at start. Five rounds: blocks of BLOCK bytes are asked of the
// check and made until it refuses (a scene read refused), one small block
// is made after them, so that the heap cannot give them back, and they are
// freed. A frame is drawn (a driver step), as before anything a user does
// next, and the check reads the freed heap afresh at most once a step.
// Then a sky's texture (2 MiB), a small model's twenty buffers
// (100 KiB each) and its undo step (4 MiB) are asked for and made. Every
// request after the read must be granted and made within what the read had
// mapped, and no read may map more than the first by over a block and a
// MiB. One line a round; the exit status is 0 when all of it holds.
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cpr/src/AddressSpace.h"
#include "cpr/src/DriverWork.h"

namespace {

constexpr uint64_t sMiB = uint64_t(1) << 20;

uint64_t mappedBytes()
{
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * 4096;
}

// What the program maps of its own: the driver's reserve, held between
// steps, not counted.
uint64_t ownBytes()
{
    return mappedBytes() - cpr::AddressSpace::get().reserve().getHeld();
}

// Asks the check for a block and makes it; false when either refuses.
bool make(uint64_t bytes, uint64_t overhead, std::vector<void*>& blocks)
{
    if (!cpr::AddressSpace::get().roomFor(bytes, overhead))
        return false;
    void* block = std::malloc(bytes);
    if (!block)
        return false;
    blocks.push_back(block);
    return true;
}

void freeAll(std::vector<void*>& blocks)
{
    for (void* block : blocks)
        std::free(block);
    blocks.clear();
}

// What comes after the refused read; false at the first refusal.
bool whatComesAfter(std::vector<void*>& blocks)
{
    const struct
    {
        const char* what;
        uint64_t bytes;
        uint64_t overhead;
        int count;
    } requests[] = {
        {"a sky's texture", 2 * sMiB, cpr::AddressSpace::sPerBuffer, 1},
        {"a small model's buffer", 100 << 10, cpr::AddressSpace::sPerBuffer, 20},
        {"its undo step", 4 * sMiB, 0, 1},
    };
    for (const auto& request : requests)
        for (int i = 0; i < request.count; ++i)
            if (!make(request.bytes, request.overhead, blocks)) {
                std::printf("refused: %s\n", request.what);
                return false;
            }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const uint64_t block = std::strtoull(argv[1], nullptr, 10);
    const uint64_t room = std::strtoull(argv[2], nullptr, 10) * sMiB;
    rlimit limit = {};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = mappedBytes() + cpr::AddressSpace::sDriverReserve + room;
    if (block == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    cpr::AddressSpace::get().limitChanged();
    uint64_t first = 0;
    // Made after each read and kept to the end, as the program's own blocks.
    std::vector<void*> kept;
    kept.reserve(5);
    for (int round = 1; round <= 5; ++round) {
        std::vector<void*> read, after;
        while (read.size() < 1000000 && make(block, 0, read))
            ;
        const uint64_t peak = ownBytes();
        first = round == 1 ? peak : first;
        kept.push_back(std::malloc(64));
        const size_t blocks = read.size();
        freeAll(read);
        {
            const cpr::DriverWork frame;
        }
        const bool granted = whatComesAfter(after);
        const uint64_t mapped = ownBytes();
        std::printf("round %d: %zu blocks read to %llu MiB mapped, %s, %llu MiB mapped\n", round, blocks,
                    static_cast<unsigned long long>(peak / sMiB), granted ? "all after granted" : "refused after",
                    static_cast<unsigned long long>(mapped / sMiB));
        freeAll(after);
        if (!granted || blocks == 0 || peak > first + block + sMiB || mapped > peak + sMiB)
            return 1;
    }
    freeAll(kept);
    return 0;
}
