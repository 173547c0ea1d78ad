#pragma once

#include <cstdint>

namespace cpr {

// What the device asks before it has the driver allocate in its name. Every
// creation (buffers, textures, render and frame buffers, vertex layouts)
// counts toward the room between two readings of the address space, with
// its bytes and the driver's objects made with it, so that many small
// objects run out in this check before they run out in the driver. Once the
// driver said GL_OUT_OF_MEMORY, whichever call raised it, no creation,
// program build, clear or draw reaches it until its room is back
// (AddressSpace::driverMayAllocate). Each refusal is reported once for its
// cause until the driver is asked again.
class DriverGate
{
public:
    // Whether a creation of bytes may go to the driver; what names the
    // object in the report. What GL raised since its flags were last read is
    // read first.
    static bool admit(const char* function, const char* what, uint64_t bytes);
    // A creation admitted was made: its refusals are reported again.
    static void made();
    // The same for work that makes no object: a program build, a clear.
    static bool mayWork(const char* function);
    // The same for a draw, without reading GL's flags: draws come by the
    // thousand, and the next creation or clear reads what they raised.
    static bool mayDraw();
    // How often the driver said it ran out of memory, what GL raised since
    // its flags were last read counted: a picture drawn meanwhile may lack
    // the draws refused.
    static uint64_t runOuts(const char* function);
    // How often a creation, program build, clear or draw was refused here
    // for memory, reported or not: a picture drawn meanwhile may lack a
    // target, a program or draws.
    static uint64_t refusals() { return sRefusals; }

    static constexpr char sDriverOut[] = "out of memory, the driver ran out and is asked for nothing more until "
                                         "its reserve of address space is free again";
    static constexpr char sNoRoom[] = "out of memory, %llu bytes for the %s would leave under %u MiB of address space";

private:
    static bool open(const char* function);

    static uint64_t sRefusals;
};

} // namespace cpr
