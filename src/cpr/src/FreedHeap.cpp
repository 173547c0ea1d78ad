#include "cpr/src/FreedHeap.h"

#include <malloc.h>

#include <cstdio>
#include <cstring>

#include "cpr/src/ErrorCallback.h"

namespace cpr {

namespace {

uint64_t sReadings = 0;
bool sUnparsedReported = false;

// Room for malloc_info's words on a heap of every size class with many
// arenas beside; the main heap comes first, and what does not fit is
// another heap's.
constexpr size_t sTextBytes = 64 << 10;

bool startsWith(const char* line, const char* start)
{
    return std::strncmp(line, start, std::strlen(start)) == 0;
}

// One size class, "<size ...>" or "<unsorted ...>"; false for another line.
bool readChunks(const char* line, FreedHeap::Chunks& chunks)
{
    const char* fields = startsWith(line, "<size ") ? line + 6 : startsWith(line, "<unsorted ") ? line + 10 : nullptr;
    unsigned long long smallest = 0, largest = 0, total = 0, count = 0;
    if (!fields || std::sscanf(fields, "from=\"%llu\" to=\"%llu\" total=\"%llu\" count=\"%llu\"", &smallest, &largest,
                               &total, &count) != 4)
        return false;
    chunks = {smallest, largest, total};
    return true;
}

// The bytes of a "<total type=...>" line of the kind; false for another line.
bool readTotal(const char* line, const char* kind, uint64_t& bytes)
{
    char start[32];
    std::snprintf(start, sizeof(start), "<total type=\"%s\" ", kind);
    unsigned long long count = 0, size = 0;
    if (!startsWith(line, start) || std::sscanf(line + std::strlen(start), "count=\"%llu\" size=\"%llu\"", &count,
                                                &size) != 2)
        return false;
    bytes = size;
    return true;
}

} // namespace

FreedHeap::FreedHeap(const Chunks* chunks, size_t count, uint64_t top) : mTop(top)
{
    for (size_t i = 0; i < count; ++i)
        add(chunks[i]);
}

uint64_t FreedHeap::readings()
{
    return sReadings;
}

FreedHeap FreedHeap::read()
{
    ++sReadings;
    // Written where nothing is allocated for it: memory may be nearly gone.
    static char text[sTextBytes];
    FreedHeap heap;
    text[0] = 0;
    FILE* out = fmemopen(text, sizeof(text) - 1, "w");
    if (!out)
        return heap;
    const bool written = malloc_info(0, out) == 0;
    std::fclose(out);
    text[sizeof(text) - 1] = 0;
    if (written && fromMallocInfo(text, heap))
        return heap;
    if (!sUnparsedReported) {
        sUnparsedReported = true;
        CPR_REPORT("read", "the allocator's account of its freed memory cannot be read: only the top of its heap "
                           "counts as room");
    }
    heap.mTop = mallinfo2().keepcost;
    return heap;
}

bool FreedHeap::fromMallocInfo(const char* text, FreedHeap& freed)
{
    freed = FreedHeap();
    const char* heap = std::strstr(text, "<heap nr=\"0\">");
    const char* end = heap ? std::strstr(heap, "</heap>") : nullptr;
    if (!end)
        return false;
    // Free chunks sit in the fast bins, the other bins and the unsorted
    // list; the rest's total counts all but the fast bins, and the top.
    uint64_t classed = 0, unsorted = 0, fast = 0, rest = 0;
    for (const char* line = heap; line && line < end; line = std::strchr(line, '\n')) {
        line += std::strspn(line, "\n ");
        Chunks chunks = {};
        if (readChunks(line, chunks)) {
            freed.add(chunks);
            (startsWith(line, "<size ") ? classed : unsorted) += chunks.total;
        } else if (!readTotal(line, "fast", fast)) {
            readTotal(line, "rest", rest);
        }
    }
    const uint64_t binned = classed - fast + unsorted;
    freed.mTop = rest > binned ? rest - binned : 0;
    return true;
}

void FreedHeap::add(const Chunks& chunks)
{
    if (mCount < sClasses)
        mChunks[mCount++] = chunks;
}

uint64_t FreedHeap::serving(uint64_t chunk) const
{
    uint64_t bytes = mTop >= chunk ? mTop : 0;
    for (size_t i = 0; i < mCount; ++i) {
        const Chunks& chunks = mChunks[i];
        bytes += chunks.smallest >= chunk ? chunks.total : chunks.largest >= chunk ? chunks.largest : 0;
    }
    return bytes;
}

} // namespace cpr
