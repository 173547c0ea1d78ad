#include "corvane/platform/shell/GLDriverRoom.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "cpr/src/AddressSpace.h"
#include "support/AddressSpaceLimit.h"
#include "support/InstalledAddressSpace.h"
#include "support/TempFolder.h"

using vesk::GLDriverRoom;

namespace {

constexpr uint64_t sMiB = uint64_t(1) << 20;

// The rasteriser's thread count asked of the driver, put back as it was
// when the test ends.
class GLDriverRoomTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* threads = std::getenv("LP_NUM_THREADS"))
            mSaved = threads;
    }
    void TearDown() override
    {
        if (mSaved)
            setenv("LP_NUM_THREADS", mSaved->c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
    }
    // Leaves the given bytes unmapped under the limit, as the statm file
    // the installed check reads says.
    void leave(uint64_t bytes)
    {
        corvane_test::InstalledAddressSpace::leaveRoom(mStatm, mLimit.limit(),
                                                       int64_t(bytes) - int64_t(cpr::AddressSpace::sDriverReserve));
    }

    std::optional<std::string> mSaved;
    corvane_test::TempFolder mFolder;
    const std::string mStatm = mFolder.file("statm");
    corvane_test::AddressSpaceLimit mLimit{uint64_t(4) << 30};
    corvane_test::InstalledAddressSpace mInstalled{mStatm.c_str()};
};

unsigned processors()
{
    return unsigned(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

} // namespace

// Under a limit each rasterising thread costs address space of its own: the
// driver gets as many as a quarter of the room over its libraries, its
// context, its reserve and what the caller makes beside (the program's
// interface) carries, one at least, one per processor at most.
TEST_F(GLDriverRoomTest, UnderALimitTheRasteriserGetsTheThreadsTheRoomCarries)
{
    const uint64_t taken = (224 + 12) * sMiB + cpr::AddressSpace::sDriverReserve;
    const uint64_t interface = GLDriverRoom::sInterfaceRoom;
    const struct
    {
        uint64_t left;
        uint64_t caller;
        unsigned threads;
    } cases[] = {
        {300 * sMiB, 0, 1},
        {taken, 0, 1},
        {taken + 4 * GLDriverRoom::sPerThread * 2, 0, 2},
        {taken + 4 * GLDriverRoom::sPerThread * 3 - 1, 0, 2},
        {taken + 4 * GLDriverRoom::sPerThread * 3, 0, 3},
        {uint64_t(3) << 30, 0, 40},
        // Two threads' share is there only beside the interface's room:
        // after the window's libraries 1 thread's context and the interface
        // fit where 2 threads' would not.
        {620 * sMiB, interface, 1},
        {taken + interface + 4 * GLDriverRoom::sPerThread * 2 - 1, interface, 1},
        {taken + interface + 4 * GLDriverRoom::sPerThread * 2, interface, 2},
        {uint64_t(3) << 30, interface, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " bytes, " + std::to_string(c.caller) + " the caller's");
        unsetenv("LP_NUM_THREADS");
        leave(c.left);
        GLDriverRoom::settle(c.caller);
        const char* threads = std::getenv("LP_NUM_THREADS");
        ASSERT_NE(threads, nullptr);
        EXPECT_EQ(threads, std::to_string(std::min(c.threads, processors())));
        EXPECT_EQ(GLDriverRoom::threads(), std::min(c.threads, processors()));
    }
}

// The user's own count stands, and is what the driver is judged to need.
TEST_F(GLDriverRoomTest, TheUsersThreadCountStands)
{
    for (const char* asked : {"0", "3", "8", "16"}) {
        SCOPED_TRACE(asked);
        setenv("LP_NUM_THREADS", asked, 1);
        leave(300 * sMiB);
        GLDriverRoom::settle();
        EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), asked);
        EXPECT_EQ(GLDriverRoom::threads(), unsigned(std::atoi(asked)));
    }
}

// A context whose threads and reserve the room cannot carry, with what
// its caller makes beside (the program's interface), is refused before the
// driver is asked, saying why: the driver would end the process, and a
// program without room for its interface would show a black window. The
// shortage says what is left, what is needed, and the most threads (fewer
// than asked) that would fit.
TEST_F(GLDriverRoomTest, AContextTheRoomCannotCarryIsRefusedBeforeTheDriver)
{
    const struct
    {
        const char* threads;
        uint64_t left;
        uint64_t caller;
        const char* error;
        uint64_t needed;
        int fit;
    } cases[] = {
        {"1", 100 * sMiB, 0, "out of memory, 100 MiB of address space left where the driver needs 284 MiB with 1 threads",
         284 * sMiB, -1},
        {"8", 300 * sMiB, 0, "out of memory, 300 MiB of address space left where the driver needs 396 MiB with 8 threads",
         396 * sMiB, 2},
        {"8", 395 * sMiB, 0, "out of memory, 395 MiB of address space left where the driver needs 396 MiB with 8 threads",
         396 * sMiB, 7},
        {"0", 267 * sMiB, 0, "out of memory, 267 MiB of address space left where the driver needs 268 MiB with 0 threads",
         268 * sMiB, -1},
        {"1", 300 * sMiB, GLDriverRoom::sInterfaceRoom,
         "out of memory, 300 MiB of address space left where the driver needs 284 MiB with 1 threads and the program "
         "112 MiB more",
         396 * sMiB, -1},
        {"2", 411 * sMiB, GLDriverRoom::sInterfaceRoom,
         "out of memory, 411 MiB of address space left where the driver needs 300 MiB with 2 threads and the program "
         "112 MiB more",
         412 * sMiB, 1},
        {"1", 395 * sMiB, GLDriverRoom::sInterfaceRoom,
         "out of memory, 395 MiB of address space left where the driver needs 284 MiB with 1 threads and the program "
         "112 MiB more",
         396 * sMiB, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        setenv("LP_NUM_THREADS", c.threads, 1);
        leave(c.left);
        SDL_ClearError();
        GLDriverRoom::Shortage shortage;
        EXPECT_EQ(GLDriverRoom::createContext(nullptr, c.caller, &shortage), nullptr);
        EXPECT_STREQ(SDL_GetError(), c.error);
        EXPECT_TRUE(shortage.isShort());
        EXPECT_EQ(shortage.left, c.left);
        EXPECT_EQ(shortage.needed, c.needed);
        EXPECT_EQ(shortage.threads, unsigned(std::atoi(c.threads)));
        EXPECT_EQ(shortage.threadsThatFit(), c.fit);
    }
}


// The refusal in the user's words: what is left and needed in whole MiB
// (left rounded down, missing up), what raising the limit must add, and the
// most threads, fewer than asked, that would fit, when any would.
TEST_F(GLDriverRoomTest, ARefusalSaysWhatIsLeftWhatIsNeededAndWhatToTry)
{
    const std::string start = "Veskarin Corvane could not start OpenGL: memory is short. The address-space limit ";
    const struct
    {
        uint64_t left;
        uint64_t needed;
        unsigned threads;
        const char* rest;
    } cases[] = {
        {411 * sMiB, 412 * sMiB, 2,
         "leaves 411 MiB, where OpenGL with 2 driver threads and the program need 412 MiB. Raise the limit "
         "(ulimit -v) by 1 MiB or more, or set fewer driver threads: with LP_NUM_THREADS=1 it needs 396 MiB."},
        {300 * sMiB, 396 * sMiB, 1,
         "leaves 300 MiB, where OpenGL with 1 driver thread and the program need 396 MiB. Raise the limit "
         "(ulimit -v) by 96 MiB or more."},
        {395 * sMiB + 1, 396 * sMiB, 1,
         "leaves 395 MiB, where OpenGL with 1 driver thread and the program need 396 MiB. Raise the limit "
         "(ulimit -v) by 1 MiB or more, or set fewer driver threads: with LP_NUM_THREADS=0 it needs 380 MiB."},
        {300 * sMiB, 396 * sMiB, 8,
         "leaves 300 MiB, where OpenGL with 8 driver threads and the program need 396 MiB. Raise the limit "
         "(ulimit -v) by 96 MiB or more, or set fewer driver threads: with LP_NUM_THREADS=2 it needs 300 MiB."},
        {100 * sMiB, 268 * sMiB, 0,
         "leaves 100 MiB, where OpenGL with 0 driver threads and the program need 268 MiB. Raise the limit "
         "(ulimit -v) by 168 MiB or more."},
    };
    for (const auto& c : cases) {
        const GLDriverRoom::Shortage shortage{c.left, c.needed, c.threads};
        EXPECT_EQ(shortage.message(), start + c.rest);
    }
}
