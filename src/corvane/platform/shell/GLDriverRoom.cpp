/*
 * Sizes the GL driver's share of a limited address space and makes the context within it. settle
 * runs before the first context: it sets a single malloc arena and picks LP_NUM_THREADS from the
 * room left, and threads reads that choice back. createContext checks the room against that thread
 * count before creating the context inside a cpr::DriverWork scope, then keeps the driver's
 * libraries loaded. Shortage turns a refusal into the user's message and a smaller thread count to
 * try.
 */
#include "corvane/platform/shell/GLDriverRoom.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/shell/GLDriverResidency.h"
#include "cpr/src/AddressSpace.h"
#include "cpr/src/DriverWork.h"

namespace vesk {

namespace {

// What making the first window maps: the driver's libraries, 202 MiB here.
constexpr uint64_t sLibraries = uint64_t(224) << 20;
constexpr unsigned long long sMiB = 1ull << 20;

unsigned processors()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when the count is unknown; one processor is assumed then.
    return count > 0 ? unsigned(count) : 1;
}

} // namespace

void GLDriverRoom::settle(unsigned long long callerBytes)
{
    const uint64_t left = cpr::AddressSpace::get().left();
    // UINT64_MAX from left() means no limit, and the environment is left untouched.
    if (left == UINT64_MAX)
        return;
    // One arena keeps each driver thread from costing an arena of its own; a user's
    // MALLOC_ARENA_MAX is left for malloc to read.
    if (!std::getenv("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, 1);
    if (std::getenv("LP_NUM_THREADS"))
        return;
    const uint64_t taken = sLibraries + sContextBase + cpr::AddressSpace::sDriverReserve + callerBytes;
    const uint64_t share = left > taken ? (left - taken) / sThreadShare : 0;
    // If 512 MiB remain past what is taken, the share is 128 MiB and 128 / 16 gives eight threads,
    // then clamped between one and the processor count; a share under 16 MiB still gets one
    // thread.
    const unsigned count = unsigned(std::clamp<uint64_t>(share / sPerThread, 1, processors()));
    setenv("LP_NUM_THREADS", std::to_string(count).c_str(), 1);
}

unsigned GLDriverRoom::threads()
{
    const char* asked = std::getenv("LP_NUM_THREADS");
    // Without the variable the driver is taken to start one thread per processor.
    return asked ? unsigned(std::strtoul(asked, nullptr, 10)) : processors();
}

int GLDriverRoom::Shortage::threadsThatFit() const
{
    // Counts down from threads - 1, and neededWith drops 16 MiB per thread, so the first count
    // that fits is the largest. With 4 threads, needed 300 MiB and left 270 MiB: 3 needs 284 (no),
    // 2 needs 268 (yes), giving 2.
    for (unsigned fewer = threads; fewer-- > 0;) {
        if (neededWith(fewer) <= left)
            return int(fewer);
    }
    return -1;
}

std::string GLDriverRoom::Shortage::message() const
{
    // What is left is rounded down, what is missing up.
    const auto mib = [](unsigned long long bytes) { return bytes / sMiB; };
    // With 100.5 MiB left and 130 MiB needed, the text shows 100 left and asks for 30 more, the
    // 29.5 missing rounded up.
    std::string text = StringFormat::text(
        "Veskarin Corvane could not start OpenGL: memory is short. The address-space limit leaves %llu MiB, where "
        "OpenGL with %u driver thread%s and the program need %llu MiB. Raise the limit (ulimit -v) by %llu MiB or "
        "more",
        mib(left), threads, threads == 1 ? "" : "s", mib(needed), mib(needed - left + sMiB - 1));
    const int fewer = threadsThatFit();
    if (fewer >= 0)
        text += StringFormat::text(", or set fewer driver threads: with LP_NUM_THREADS=%d it needs %llu MiB", fewer,
                                   mib(neededWith(unsigned(fewer))));
    return text + ".";
}

SDL_GLContext GLDriverRoom::createContext(SDL_Window* window, unsigned long long callerBytes, Shortage* shortage)
{
    // needed counts the driver alone; the caller's bytes are added only for the comparison and the
    // shortage.
    const uint64_t needed = sContextBase + threads() * sPerThread + cpr::AddressSpace::sDriverReserve;
    const uint64_t left = cpr::AddressSpace::get().left();
    if (left < needed + callerBytes) {
        const std::string caller =
            callerBytes ? " and the program " + std::to_string(callerBytes / sMiB) + " MiB more" : "";
        SDL_SetError("out of memory, %u MiB of address space left where the driver needs %u MiB with %u threads%s",
                     unsigned(left / sMiB), unsigned(needed / sMiB), threads(), caller.c_str());
        // The shortage's needed includes the caller's bytes, so message and threadsThatFit work on
        // the whole sum.
        if (shortage)
            *shortage = {left, needed + callerBytes, threads()};
        return nullptr;
    }
    SDL_GLContext context = nullptr;
    {
        const cpr::DriverWork work;
        context = SDL_GL_CreateContext(window);
    }
    // Residency is marked only once a context exists, since that is when the driver is loaded.
    if (context)
        GLDriverResidency::keep();
    return context;
}

} // namespace vesk
