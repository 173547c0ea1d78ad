#pragma once

#include <cstdint>

namespace cpr {

// A GL switch (glEnable / glDisable) set from a flag.
class GLCapability
{
public:
    static void set(uint32_t capability, bool on);
};

} // namespace cpr
