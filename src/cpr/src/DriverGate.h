#pragma once

#include <cstdint>

namespace cpr {

// What the device asks before it has the driver allocate in its name, and
// the one place that knows a creation was refused for memory. Every
// creation (buffers, textures, render and frame buffers, vertex layouts)
// counts toward the room between two readings of the address space
// (AddressSpace), with its bytes and the driver's objects made with it, so
// that many small objects run out in this check before they run out in the
// driver. Once the driver said GL_OUT_OF_MEMORY, whichever call raised it,
// no creation, program build, clear or draw reaches it until the same
// measure shows its room back: its reserve free, and more room than when
// it ran out by what it failed to make. Each refusal is reported once for
// its cause until the driver is asked again.
class DriverGate
{
public:
    // What a refused request needs to be let through: the room over the
    // driver's reserve (AddressSpace::room) for a request of bytes.
    struct Need
    {
        uint64_t bytes = 0;
        int64_t room = 0;
    };

    // Whether a creation of bytes may go to the driver; what names the
    // object in the report. What GL raised since its flags were last read is
    // read first.
    static bool admit(const char* function, const char* what, uint64_t bytes);
    // A creation admitted was made: its refusals are reported again.
    static void made();
    // The same for work that makes no object: a clear.
    static bool mayWork(const char* function);
    // The same for a program build, which the driver compiles and links out
    // of its own room: running out of it ends the process, so the build is
    // refused unless its reserve is free, read afresh.
    static bool mayBuild(const char* function);
    // The same for a draw, without reading GL's flags: draws come by the
    // thousand, and the next creation or clear reads what they raised.
    static bool mayDraw();
    // How often the driver said it ran out of memory, what GL raised since
    // its flags were last read counted: a picture drawn meanwhile may lack
    // the draws refused.
    static uint64_t runOuts(const char* function);
    // How often something was refused for memory: a creation, program
    // build, clear or draw refused here, reported or not, or a creation the
    // driver failed for memory. A picture drawn meanwhile may lack a
    // target, a program or draws; an object being made was not.
    static uint64_t refusals();
    // What the last refusal needs.
    static Need lastNeed();
    // Something refused for memory before is not asked for again yet: it
    // counts as refused once more, unreported.
    static void refusedAgain();
    // Whether a request refused with the need would be let through by the
    // room of the last reading (nothing read here).
    static bool hasRoomFor(const Need& need);

    // The driver said it ran out of memory (GL_OUT_OF_MEMORY, from whatever
    // call raised it). A driver that ran out may have kept an allocation
    // that failed, and its next call can dereference it and end the
    // process: nothing that allocates in the driver is asked of it again
    // until its room is back.
    static void driverRanOut();
    static bool isDriverOut();

    static constexpr char sDriverOut[] = "out of memory, the driver ran out and is asked for nothing more until "
                                         "its reserve of address space is free again";
    static constexpr char sNoRoom[] = "out of memory, %llu bytes for the %s would leave under %u MiB of address space";
    static constexpr char sNoDriverRoom[] = "out of memory, the address space left is the driver's reserve";

private:
    static bool open(const char* function);
    static void refuse(const Need& need);
    // A refusal is logged once for each cause until a step of that cause
    // succeeds (or the limit changes): a refused step is often asked for
    // again every frame. The cause is the refusal's message text, compared
    // by address; true when this refusal is the one to log.
    static bool firstRefusal(const char* cause);
    static void succeeded(const char* cause);
};

} // namespace cpr
