#include "cpr/src/AddressSpace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/mman.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/AddressSpaceLimit.h"
#include "support/ChildProcess.h"
#include "support/ErrorRecorder.h"
#include "support/InstalledAddressSpace.h"
#include "support/TempFolder.h"

using cpr::AddressSpace;
using corvane_test::AddressSpaceLimit;
using corvane_test::ErrorRecorder;
using corvane_test::InstalledAddressSpace;
using corvane_test::TempFolder;

namespace {

constexpr uint64_t sMiB = uint64_t(1) << 20;

// The limit of these tests stands well above what the process maps, so it
// never bites; what the check reads is a file of statm's form that says
// how much room is left over the driver's reserve.
constexpr uint64_t sLimitRoom = uint64_t(1) << 30;

class AddressSpaceTest : public ::testing::Test
{
protected:
    void leaveRoom(int64_t room) { InstalledAddressSpace::leaveRoom(mStatm, mLimit.limit(), room); }

    TempFolder mFolder;
    const std::string mStatm = mFolder.file("statm");
    AddressSpaceLimit mLimit{sLimitRoom};
};

TEST_F(AddressSpaceTest, ABufferThatWouldLeaveLessThanTheMarginIsRefused)
{
    const struct
    {
        int64_t room;
        uint64_t bytes;
        bool granted;
    } cases[] = {
        {int64_t(100 * sMiB), 1, true},
        {int64_t(100 * sMiB), 100 * sMiB, true},
        {int64_t(100 * sMiB), 100 * sMiB + 1, false},
        {int64_t(100 * sMiB), uint64_t(UINT32_MAX), false},
        {0, 1, false},
        {-int64_t(sMiB), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + std::to_string(c.bytes));
        leaveRoom(c.room);
        AddressSpace space(mStatm.c_str());
        EXPECT_EQ(space.roomFor(c.bytes), c.granted);
        EXPECT_EQ(space.getReadings(), 1u);
    }
}

// Reading what the process maps costs far more than making a small buffer:
// many buffers well inside the room are granted on one reading.
TEST_F(AddressSpaceTest, ManyBuffersWellInsideTheRoomTakeOneReading)
{
    const struct
    {
        uint64_t room;
        unsigned count;
        uint64_t bytes;
    } cases[] = {
        {960 * sMiB, 3000, 144},
        {256 * sMiB, 900, 4096},
        {64 * sMiB, 200, 16 * 1024},
        {800 * sMiB, 40, 4 * sMiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        leaveRoom(int64_t(c.room));
        AddressSpace space(mStatm.c_str());
        unsigned granted = 0;
        for (unsigned i = 0; i < c.count; ++i)
            granted += space.roomFor(c.bytes) ? 1 : 0;
        EXPECT_EQ(granted, c.count);
        EXPECT_EQ(space.getReadings(), 1u);
    }
}

// What else the process allocates beside its buffers goes unseen between
// two readings, so buffers take at most a quarter of the room a reading
// showed before the next reading, each counted with the records made with
// it (sPerBuffer); the next reading sees what happened meanwhile.
TEST_F(AddressSpaceTest, BuffersGrantedOnOneReadingTakeAQuarterOfItsRoomAtMost)
{
    const struct
    {
        uint64_t room;
        uint64_t bytes;
        unsigned granted;
    } cases[] = {
        {400 * sMiB, 10 * sMiB, 9},
        {400 * sMiB, 30 * sMiB, 3},
        {400 * sMiB, 100 * sMiB, 1},
        {40 * sMiB, 1 * sMiB, 9},
        {40 * sMiB, 4096, 1280},
        {40 * sMiB, 1, 2559},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + std::to_string(c.bytes));
        leaveRoom(int64_t(c.room));
        AddressSpace space(mStatm.c_str());
        ASSERT_TRUE(space.roomFor(c.bytes));
        // Something else takes all the room after the first reading.
        leaveRoom(0);
        unsigned granted = 1;
        while (granted <= c.granted && space.roomFor(c.bytes))
            ++granted;
        EXPECT_EQ(granted, c.granted);
        EXPECT_EQ(space.getReadings(), 2u);
        // Room that comes back is seen at the next buffer.
        leaveRoom(int64_t(c.room));
        EXPECT_TRUE(space.roomFor(c.bytes));
        EXPECT_EQ(space.getReadings(), 3u);
    }
}

// The driver's own growth as it compiles and draws (measured, and far more
// than the C library's 64 MiB heap step) stays free under the limit: what
// would eat into it is refused, whether a buffer or plain data.
TEST_F(AddressSpaceTest, TheDriversReserveStaysFree)
{
    EXPECT_GE(AddressSpace::sDriverReserve, uint64_t(256) * sMiB);
    const struct
    {
        uint64_t left; // under the limit
        uint64_t bytes;
        uint64_t overhead;
        bool granted;
    } cases[] = {
        {AddressSpace::sDriverReserve + 100 * sMiB, 100 * sMiB, AddressSpace::sPerBuffer, true},
        {AddressSpace::sDriverReserve + 100 * sMiB, 100 * sMiB, 0, true},
        {AddressSpace::sDriverReserve + 100 * sMiB, 100 * sMiB + 1, 0, false},
        {164 * sMiB, 100 * sMiB, AddressSpace::sPerBuffer, false},
        {164 * sMiB, 1, 0, false},
        {AddressSpace::sDriverReserve, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.bytes));
        leaveRoom(int64_t(c.left) - int64_t(AddressSpace::sDriverReserve));
        AddressSpace space(mStatm.c_str());
        EXPECT_EQ(space.roomFor(c.bytes, c.overhead), c.granted);
    }
}

// Plain data (mesh lists, undo states) counts its bytes alone between two
// readings, a buffer its bytes and the driver's records: many small lists
// take one reading.
TEST_F(AddressSpaceTest, PlainDataCountsItsBytesAlone)
{
    leaveRoom(int64_t(40 * sMiB));
    AddressSpace space(mStatm.c_str());
    unsigned granted = 0;
    while (granted < 5000 && space.roomFor(1024, 0))
        ++granted;
    EXPECT_EQ(granted, 5000u);
    EXPECT_EQ(space.getReadings(), 1u);
    // Something else takes all the room: the next reading, a quarter of
    // the room on, sees it.
    AddressSpace later(mStatm.c_str());
    ASSERT_TRUE(later.roomFor(1024, 0));
    leaveRoom(0);
    granted = 1;
    while (granted <= 20000 && later.roomFor(1024, 0))
        ++granted;
    EXPECT_EQ(granted, 10240u);
    EXPECT_EQ(later.getReadings(), 2u);
}

// Building a program reads afresh each time, whatever was granted since:
// the driver's reserve is free, or the build is refused.
TEST_F(AddressSpaceTest, TheDriversRoomIsReadAfreshEachTime)
{
    const struct
    {
        int64_t room;
        bool free;
    } cases[] = {{int64_t(sMiB), true}, {0, true}, {-1, false}, {-int64_t(200 * sMiB), false}, {int64_t(sMiB), true}};
    AddressSpace space(mStatm.c_str());
    uint64_t readings = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        leaveRoom(c.room);
        EXPECT_EQ(space.driverRoom(), c.free);
        EXPECT_EQ(space.getReadings(), ++readings);
    }
}

// A model of ten thousand parts asks for lists and buffers tens of
// thousands of times: the limit is read with what the process maps, which
// is read far more rarely, not at each request.
TEST_F(AddressSpaceTest, TheLimitIsReadWithWhatTheProcessMapsNotAtEachRequest)
{
    const struct
    {
        uint64_t room;
        unsigned count;
        uint64_t bytes;
        uint64_t overhead;
    } cases[] = {
        {960 * sMiB, 30000, 144, 0},
        {400 * sMiB, 10000, 4096, AddressSpace::sPerBuffer},
        {64 * sMiB, 20000, 4096, 0},
        {8 * sMiB, 5000, 1, AddressSpace::sPerBuffer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        leaveRoom(int64_t(c.room));
        AddressSpace space(mStatm.c_str());
        for (unsigned i = 0; i < c.count; ++i)
            space.roomFor(c.bytes, c.overhead);
        EXPECT_GE(space.getReadings(), 1u);
        EXPECT_LE(space.getLimitReadings(), space.getReadings() + 1);
        EXPECT_LT(space.getLimitReadings(), c.count / 10);
    }
}

// What the allocator holds freed, as a reading of it tells: its size
// classes and the top of its heap.
struct FreedClasses
{
    std::vector<cpr::FreedHeap::Chunks> chunks;
    uint64_t top = 0;
};

void holdFreed(const FreedClasses& freed)
{
    InstalledAddressSpace::holdFreed(freed.chunks, freed.top);
}

constexpr AddressSpace::FreedReading freedReading = InstalledAddressSpace::freedHeap;

// The heap after a scene read refused under 1 GiB, as malloc_info told it:
// 222 MB freed, 218 MB of it in 9 chunks from 1 MiB to 159 MB, the top
// 0.3 MB, the rest in small chunks.
const FreedClasses sAfterARefusedRead = {{{1048641, 159170257, 218406953}, {48, 1008, 3246674}}, 312144};

// Memory the program freed and its allocator keeps for reuse serves a new
// request without mapping more: freed chunks count as room for the requests
// they can serve, beside what nothing maps and in the driver's reserve's
// place, so that after a large refused read what it freed serves a sky's
// texture and a small model, though the allocator keeps it mapped. Chunks
// smaller than a request, or than the driver's records ask, are no room for
// it however many there are.
TEST_F(AddressSpaceTest, FreedChunksCountAsRoomForTheRequestsTheyServe)
{
    constexpr uint64_t sKiB = 1024;
    const struct
    {
        const char* name;
        int64_t room; // by the mapping, over the reserve
        FreedClasses freed;
        uint64_t bytes;
        uint64_t overhead;
        bool granted;
    } cases[] = {
        {"nothing freed", 0, {}, 1, 0, false},
        {"a large chunk, a small list", 0, {{{100 * sMiB, 100 * sMiB, 100 * sMiB}}, 0}, 1, 0, true},
        {"a large chunk, a sky's texture", 0, {{{100 * sMiB, 100 * sMiB, 100 * sMiB}}, 0}, 2 * sMiB,
         AddressSpace::sPerBuffer, true},
        {"a chunk as large as the request", 0, {{{100 * sMiB, 100 * sMiB, 100 * sMiB}}, 0}, 100 * sMiB, 0, false},
        {"the top of the heap", 0, {{}, 8 * sMiB}, 4 * sMiB, 0, true},
        {"many tiny chunks", 0, {{{32, 48, 37 * sMiB}}, 0}, 96, AddressSpace::sPerBuffer, false},
        {"chunks below the smallest that counts", 0, {{{16 * sKiB, 16 * sKiB, 300 * sMiB}}, 0}, 4 * sKiB, 0, false},
        {"chunks smaller than the request", 0, {{{sMiB, 2 * sMiB, 300 * sMiB}}, 0}, 3 * sMiB, 0, false},
        {"the largest of a class serves it", 0, {{{sMiB, 8 * sMiB, 9 * sMiB}}, 0}, 3 * sMiB, 0, true},
        {"freed beside a reserve taken in part", -int64_t(64 * sMiB), {{{200 * sMiB, 200 * sMiB, 200 * sMiB}}, 0},
         4 * sKiB, AddressSpace::sPerBuffer, true},
        {"too little freed for the reserve taken", -int64_t(300 * sMiB), {{{200 * sMiB, 200 * sMiB, 200 * sMiB}}, 0},
         1, 0, false},
        {"after a refused read: a sky's texture", 0, sAfterARefusedRead, 2 * sMiB, AddressSpace::sPerBuffer, true},
        {"after a refused read: a model's buffer", -int64_t(16 * sMiB), sAfterARefusedRead, 100 * sKiB,
         AddressSpace::sPerBuffer, true},
        {"after a refused read: an undo step", 0, sAfterARefusedRead, 40 * sMiB, 0, true},
        {"no freed chunk that large", int64_t(10 * sMiB), sAfterARefusedRead, 200 * sMiB, 0, false},
        {"what nothing maps", int64_t(10 * sMiB), {}, 10 * sMiB, 0, true},
        {"past what nothing maps", int64_t(10 * sMiB), {}, 10 * sMiB + 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leaveRoom(c.room);
        holdFreed(c.freed);
        AddressSpace space(mStatm.c_str(), freedReading);
        EXPECT_EQ(space.roomFor(c.bytes, c.overhead), c.granted);
    }
    // Refused while the room is taken; the copy that took it is deleted
    // and its memory stays with the allocator, five times over.
    leaveRoom(0);
    AddressSpace space(mStatm.c_str(), freedReading);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        holdFreed({});
        space.refresh();
        EXPECT_FALSE(space.roomFor(2 * sMiB));
        holdFreed(sAfterARefusedRead);
        space.refresh();
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(space.roomFor(100 * sKiB)) << i;
        EXPECT_TRUE(space.roomFor(2 * sMiB));
        EXPECT_FALSE(space.roomFor(200 * sMiB, 0));
    }
    holdFreed({});
}

namespace {

unsigned sFreedHeapReads = 0;

cpr::FreedHeap countedFreedHeap()
{
    ++sFreedHeapReads;
    return InstalledAddressSpace::freedHeap();
}

// Freed chunks of 64 MiB, 300 MiB of them.
const FreedClasses sLargeChunksFreed = {{{64 * sMiB, 64 * sMiB, 300 * sMiB}}, 0};

} // namespace

// Reading the freed heap walks every free chunk (milliseconds, where what
// the process maps takes microseconds): it is read only where what nothing
// maps does not settle a request, and once a driver step at most however
// many requests and readings of the mapping come meanwhile, or when the
// room is refreshed.
TEST_F(AddressSpaceTest, TheFreedHeapIsReadWhereNeededOnceADriverStep)
{
    const struct
    {
        const char* name;
        int64_t room; // by the mapping, over the reserve
        unsigned reads; // in a step
    } cases[] = {{"room unmapped", int64_t(400 * sMiB), 0}, {"room freed", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leaveRoom(c.room);
        holdFreed(sLargeChunksFreed);
        sFreedHeapReads = 0;
        AddressSpace space(mStatm.c_str(), countedFreedHeap);
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(space.roomFor(sMiB, 0)) << i;
        EXPECT_TRUE(space.leaves(AddressSpace::sDriverReserve / 2));
        EXPECT_TRUE(space.driverRoom());
        EXPECT_GE(space.getReadings(), 3u) << "the mapping was read again as the grants took its room";
        EXPECT_EQ(sFreedHeapReads, c.reads);
        space.reserve().lend();
        space.reserve().takeBack();
        EXPECT_TRUE(space.roomFor(sMiB, 0));
        EXPECT_EQ(sFreedHeapReads, 2 * c.reads) << "a new driver step";
        space.refresh();
        EXPECT_TRUE(space.roomFor(sMiB, 0));
        EXPECT_EQ(sFreedHeapReads, 3 * c.reads) << "refreshed";
    }
    holdFreed({});
}

// Within a step, what was granted on the freed heap and did not grow the
// mapping counts as taken from it: freed chunks serve their bytes once,
// however often the mapping is read again meanwhile.
TEST_F(AddressSpaceTest, FreedChunksServeTheirBytesOnceWithinAStep)
{
    leaveRoom(0);
    holdFreed(sLargeChunksFreed);
    sFreedHeapReads = 0;
    AddressSpace space(mStatm.c_str(), countedFreedHeap);
    unsigned granted = 0;
    while (granted < 10000 && space.roomFor(sMiB, 0))
        ++granted;
    EXPECT_LE(granted, 300u);
    EXPECT_GE(granted, 200u);
    EXPECT_EQ(sFreedHeapReads, 1u);
    holdFreed({});
}

// Freed chunks that serve none of the requests granted on them (a model's
// many small parts, the driver's records among them, are made in fresh
// address space beside them) let the mapping grow into the driver's
// reserve by a quarter of its unheld part at most, however much lies
// freed: the reading after shows the reserve reached, and from then on
// nothing is granted.
TEST_F(AddressSpaceTest, FreedChunksTooSmallForTheRequestsNeverStandInForTheReserve)
{
    const struct
    {
        int64_t room;
        FreedClasses freed;
        uint64_t bytes;
        uint64_t overhead;
    } cases[] = {
        {int64_t(4 * sMiB), {{{32, 48, 37 * sMiB}}, 0}, 96, AddressSpace::sPerBuffer},
        {int64_t(40 * sMiB), {{{32, 1024, 300 * sMiB}}, 0}, 96, AddressSpace::sPerBuffer},
        {0, {{{16 << 10, 32 << 10, 47 * sMiB}}, 0}, 1024, 0},
        {int64_t(sMiB), {{{32, 60 << 10, 2048 * sMiB}}, 0}, 128 << 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + std::to_string(c.bytes));
        int64_t room = c.room;
        leaveRoom(room);
        holdFreed(c.freed);
        AddressSpace space(mStatm.c_str(), freedReading);
        unsigned granted = 0;
        // Each grant maps what it counted, written out in steps of a MiB
        // as the process's mapping grows in steps.
        int64_t written = room;
        while (granted < 1000000 && space.roomFor(c.bytes, c.overhead)) {
            ++granted;
            room -= int64_t(c.bytes + c.overhead);
            if (written - room >= int64_t(sMiB)) {
                leaveRoom(room);
                written = room;
            }
        }
        EXPECT_LT(granted, 1000000u);
        EXPECT_GE(room, -int64_t(sMiB));
        leaveRoom(room);
        EXPECT_FALSE(space.roomFor(1, 0)) << "asked again";
    }
    holdFreed({});
}

// Under a real limit and with the C library's own allocator (a program
// built without the sanitizers runs the case, see its file): a read the
// check refuses, freed while a block made after it stays, leaves what it
// took with the allocator, which keeps it mapped; a sky's texture, a small
// model's buffers and its undo step, asked for in the frame after, are
// granted and made in it, five times over, the address space not growing.
// The read's blocks are of a scene's small records, a part's lists and a
// large part.
TEST(AddressSpaceUnderALimit, WhatARefusedReadFreedServesWhatComesAfter)
{
    const struct
    {
        uint64_t block;
        uint64_t roomMiB; // over the driver's reserve
    } cases[] = {{200, 64}, {1024, 256}, {16 << 10, 64}, {sMiB, 128}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.block) + " " + std::to_string(c.roomMiB);
        SCOPED_TRACE(name);
        corvane_test::ChildProcess child({CORVANE_FREED_HEAP_PLAIN, std::to_string(c.block), std::to_string(c.roomMiB)});
        ASSERT_TRUE(child.started());
        const std::vector<std::string> lines = child.readLines();
        std::string output;
        for (const std::string& line : lines)
            output += line + "\n";
        EXPECT_EQ(child.wait(), 0) << output;
        EXPECT_EQ(lines.size(), 5u) << output;
    }
}

// Between the driver's steps most of its reserve is a mapping of the
// program's own, so growth that no check asks about cannot take it; for
// each step the driver has it back, nested steps lending it once.
TEST(AddressSpace, TheDriversReserveIsHeldBetweenItsSteps)
{
    const uint64_t held = AddressSpace::sDriverReserve - AddressSpace::sUncheckedRoom;
    for (const uint64_t room : {64 * sMiB, 200 * sMiB}) {
        SCOPED_TRACE(room);
        const AddressSpaceLimit limit(AddressSpace::sDriverReserve + room);
        AddressSpace space(AddressSpace::sProcessMaps);
        cpr::ReserveHold& reserve = space.reserve();
        reserve.lend();
        reserve.takeBack();
        EXPECT_GT(reserve.getHeld(), held - sMiB);
        EXPECT_LE(reserve.getHeld(), held);
        // What the program's own growth could map beside the driver's
        // reserve, and the reserve itself.
        const size_t beside = size_t(room);
        const size_t intoReserve = size_t(room + 64 * sMiB);
        void* mapped = mmap(nullptr, intoReserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_EQ(mapped, MAP_FAILED);
        if (mapped != MAP_FAILED)
            munmap(mapped, intoReserve);
        mapped = mmap(nullptr, beside, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(mapped, MAP_FAILED);
        if (mapped != MAP_FAILED)
            munmap(mapped, beside);
        reserve.lend();
        reserve.lend();
        EXPECT_EQ(reserve.getHeld(), 0u);
        reserve.takeBack();
        EXPECT_EQ(reserve.getHeld(), 0u);
        mapped = mmap(nullptr, intoReserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(mapped, MAP_FAILED);
        if (mapped != MAP_FAILED)
            munmap(mapped, intoReserve);
        reserve.takeBack();
        EXPECT_GT(reserve.getHeld(), held - sMiB);
    }
}

// A check that reads another file's figures holds nothing: the file would
// not count what it held.
TEST_F(AddressSpaceTest, OnlyTheProcesssOwnCheckHoldsTheReserve)
{
    leaveRoom(int64_t(400 * sMiB));
    AddressSpace space(mStatm.c_str());
    space.reserve().lend();
    space.reserve().takeBack();
    EXPECT_EQ(space.reserve().getHeld(), 0u);
}

TEST_F(AddressSpaceTest, ANewLimitIsReadAgainst)
{
    leaveRoom(int64_t(400 * sMiB));
    AddressSpace space(mStatm.c_str());
    EXPECT_TRUE(space.roomFor(sMiB));
    {
        // The same mapping under a limit 400 MiB lower leaves no room.
        rlimit lower = {};
        ASSERT_EQ(getrlimit(RLIMIT_AS, &lower), 0);
        lower.rlim_cur -= 400 * sMiB;
        ASSERT_EQ(setrlimit(RLIMIT_AS, &lower), 0);
        space.limitChanged();
        EXPECT_FALSE(space.roomFor(sMiB));
        lower.rlim_cur = mLimit.limit();
        ASSERT_EQ(setrlimit(RLIMIT_AS, &lower), 0);
        space.limitChanged();
    }
    EXPECT_TRUE(space.roomFor(sMiB));
    EXPECT_EQ(space.getReadings(), 3u);
}

// Without /proc (a container that does not mount it) there is nothing to
// hold the buffers to: the check stands aside, as without a limit, and
// says so once.
TEST_F(AddressSpaceTest, WhatTheProcessMapsCannotBeReadAndNoBufferIsRefused)
{
    const struct
    {
        const char* name;
        const char* content;
    } cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"words", "pages\n"},
        {"folder", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = mFolder.file(c.name);
        if (c.content)
            std::ofstream(path) << c.content;
        if (std::string(c.name) == "folder") {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        }
        AddressSpace space(path.c_str());
        ErrorRecorder recorder;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(space.roomFor(uint64_t(UINT32_MAX)));
        EXPECT_EQ(recorder.messages(),
                  std::vector<std::string>{path + " cannot be read: buffers are not held to the address-space limit"});
    }
}

TEST(AddressSpace, WithoutALimitNothingIsRead)
{
    rlimit before = {};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    if (before.rlim_max != RLIM_INFINITY)
        GTEST_SKIP() << "the process's hard limit keeps it under a limit";
    rlimit none = before;
    none.rlim_cur = RLIM_INFINITY;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &none), 0);
    AddressSpace space("/nonexistent/statm");
    ErrorRecorder recorder;
    EXPECT_TRUE(space.roomFor(uint64_t(UINT32_MAX)));
    EXPECT_EQ(space.getReadings(), 0u);
    EXPECT_TRUE(recorder.messages().empty());
    ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
}

} // namespace
