#include "corvane/platform/shell/GLDriverRoom.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "corvane/platform/shell/GLDriverResidency.h"
#include "cpr/src/AddressSpace.h"
#include "cpr/src/DriverWork.h"

namespace vesk {

namespace {

// What making the first window maps: the driver's libraries, 202 MiB here.
constexpr uint64_t sLibraries = uint64_t(224) << 20;
constexpr uint64_t sMiB = uint64_t(1) << 20;

unsigned processors()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? unsigned(count) : 1;
}

} // namespace

void GLDriverRoom::settle()
{
    const uint64_t left = cpr::AddressSpace::get().left();
    if (left == UINT64_MAX)
        return;
    if (!std::getenv("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, 1);
    if (std::getenv("LP_NUM_THREADS"))
        return;
    const uint64_t taken = sLibraries + sContextBase + cpr::AddressSpace::sDriverReserve;
    const uint64_t share = left > taken ? (left - taken) / sThreadShare : 0;
    const unsigned count = unsigned(std::clamp<uint64_t>(share / sPerThread, 1, processors()));
    setenv("LP_NUM_THREADS", std::to_string(count).c_str(), 1);
}

unsigned GLDriverRoom::threads()
{
    const char* asked = std::getenv("LP_NUM_THREADS");
    return asked ? unsigned(std::strtoul(asked, nullptr, 10)) : processors();
}

SDL_GLContext GLDriverRoom::createContext(SDL_Window* window, unsigned long long callerBytes)
{
    const uint64_t needed = sContextBase + threads() * sPerThread + cpr::AddressSpace::sDriverReserve;
    const uint64_t left = cpr::AddressSpace::get().left();
    if (left < needed + callerBytes) {
        const std::string caller =
            callerBytes ? " and the program " + std::to_string(callerBytes / sMiB) + " MiB more" : "";
        SDL_SetError("out of memory, %u MiB of address space left where the driver needs %u MiB with %u threads%s",
                     unsigned(left / sMiB), unsigned(needed / sMiB), threads(), caller.c_str());
        return nullptr;
    }
    SDL_GLContext context = nullptr;
    {
        const cpr::DriverWork work;
        context = SDL_GL_CreateContext(window);
    }
    if (context)
        GLDriverResidency::keep();
    return context;
}

} // namespace vesk
