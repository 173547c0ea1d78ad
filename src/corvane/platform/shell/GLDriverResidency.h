#pragma once

namespace vesk {

// The GL driver is a library that the context's creation loads and the
// context's end may unload. Memory the driver keeps for the process then
// lies in a library that is gone, and LeakSanitizer reports it as a leak of
// an unknown module (whether it unloads depends on the machine). Kept
// resident, the driver's memory stays reachable through it.
class GLDriverResidency
{
public:
    // Marks every library loaded so far, the GL driver among them once a
    // context exists, never to be unloaded.
    static void keep();
};

} // namespace vesk
