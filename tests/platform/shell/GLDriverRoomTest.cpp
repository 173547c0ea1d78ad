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
// context and its reserve carries, one at least, one per processor at most.
TEST_F(GLDriverRoomTest, UnderALimitTheRasteriserGetsTheThreadsTheRoomCarries)
{
    const uint64_t taken = (224 + 12) * sMiB + cpr::AddressSpace::sDriverReserve;
    const struct
    {
        uint64_t left;
        unsigned threads;
    } cases[] = {
        {300 * sMiB, 1},
        {taken, 1},
        {taken + 4 * GLDriverRoom::sPerThread * 2, 2},
        {taken + 4 * GLDriverRoom::sPerThread * 3 - 1, 2},
        {taken + 4 * GLDriverRoom::sPerThread * 3, 3},
        {uint64_t(3) << 30, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        unsetenv("LP_NUM_THREADS");
        leave(c.left);
        GLDriverRoom::settle();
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
// program without room for its interface would show a black window.
TEST_F(GLDriverRoomTest, AContextTheRoomCannotCarryIsRefusedBeforeTheDriver)
{
    const struct
    {
        const char* threads;
        uint64_t left;
        uint64_t caller;
        const char* error;
    } cases[] = {
        {"1", 100 * sMiB, 0, "out of memory, 100 MiB of address space left where the driver needs 284 MiB with 1 threads"},
        {"8", 300 * sMiB, 0, "out of memory, 300 MiB of address space left where the driver needs 396 MiB with 8 threads"},
        {"8", 395 * sMiB, 0, "out of memory, 395 MiB of address space left where the driver needs 396 MiB with 8 threads"},
        {"0", 267 * sMiB, 0, "out of memory, 267 MiB of address space left where the driver needs 268 MiB with 0 threads"},
        {"1", 300 * sMiB, GLDriverRoom::sInterfaceRoom,
         "out of memory, 300 MiB of address space left where the driver needs 284 MiB with 1 threads and the program "
         "112 MiB more"},
        {"2", 411 * sMiB, GLDriverRoom::sInterfaceRoom,
         "out of memory, 411 MiB of address space left where the driver needs 300 MiB with 2 threads and the program "
         "112 MiB more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        setenv("LP_NUM_THREADS", c.threads, 1);
        leave(c.left);
        SDL_ClearError();
        EXPECT_EQ(GLDriverRoom::createContext(nullptr, c.caller), nullptr);
        EXPECT_STREQ(SDL_GetError(), c.error);
    }
}

