#pragma once

#include "cpr/src/AddressSpace.h"

namespace cpr {

// While it lives the driver has its reserve of address space to itself:
// around every step in which the driver allocates for itself (making its
// context, compiling and linking a program, drawing, which compiles the
// variants a draw needs, and presenting). Steps nest; the outermost lends
// and takes back.
class DriverWork
{
public:
    DriverWork();
    ~DriverWork();
    DriverWork(const DriverWork&) = delete;
    DriverWork& operator=(const DriverWork&) = delete;

private:
    AddressSpace& mSpace;
};

} // namespace cpr
