#pragma once

#include <SDL_video.h>

#include <string>

namespace vesk {

// The GL driver's share of the address space under a limit (ulimit -v):
// settled before the driver starts, and lent to it whole as it makes the
// context (see cpr::AddressSpace for the reserve it keeps after).
class GLDriverRoom
{
public:
    // Measured with Mesa's llvmpipe as the growth of the address space
    // when a context is made, rasterising threads shared one allocator
    // arena: 12 MiB without threads, and two stacks of the stack limit
    // (8 MiB here) for each rasterising thread. An arena of its own costs a
    // thread 64 MiB or more: eight threads took 1.15 GiB with them.
    static constexpr unsigned long long sContextBase = 12ull << 20;
    static constexpr unsigned long long sPerThread = 16ull << 20;
    // The part of the room left over the driver's reserve when the window
    // is made that the rasterising threads may take: the rest is the
    // scene's.
    static constexpr unsigned long long sThreadShare = 4;

    // Before the first window whose context starts the driver, with the
    // bytes its caller will ask createContext for beside the driver's.
    // Under a limit: threads share the allocator's arenas (unless the user
    // set MALLOC_ARENA_MAX), and the rasteriser gets as many threads as its
    // share of the room left after the caller's bytes carries, from one to
    // one per processor (unless the user set LP_NUM_THREADS).
    static void settle(unsigned long long callerBytes = 0);
    // What the program makes in the driver's name as it starts, beside
    // the driver's own: its interface and the view of an empty scene.
    // Measured with the program on a virtual screen under limits, as the
    // room left over the driver's needs when the context was made: with
    // 115 MiB nothing was refused; with 85 MiB the scene view's shadow map
    // and targets were, with 70 MiB the view stayed black, and with 49 MiB
    // the whole window (every skin, font and target refused at every
    // frame).
    static constexpr unsigned long long sInterfaceRoom = 112ull << 20;

    // A context refused for memory: the room left under the limit, and what
    // the context with its threads and the driver's reserve, and the
    // caller's bytes beside, need of it.
    struct Shortage
    {
        unsigned long long left = 0;
        unsigned long long needed = 0;
        unsigned threads = 0;

        bool isShort() const { return needed > left; }
        // What the same would need with fewer threads.
        unsigned long long neededWith(unsigned fewer) const { return needed - (threads - fewer) * sPerThread; }
        // The most threads, fewer than asked, whose context the room left
        // carries; -1 when none does.
        int threadsThatFit() const;
        // The refusal in the user's words: what is left and what is needed,
        // in whole MiB, and what to try.
        std::string message() const;
    };

    // The context for the window with the driver's reserve lent to it, the
    // driver's libraries kept loaded; null, with SDL's error set, when
    // the room left under the limit cannot carry the context with its
    // threads and the driver's reserve, and the caller's own bytes beside,
    // which shortage (when given) then describes.
    static SDL_GLContext createContext(SDL_Window* window, unsigned long long callerBytes = 0,
                                       Shortage* shortage = nullptr);
    // The rasterising threads the driver starts with.
    static unsigned threads();
};

} // namespace vesk
