// The property material texts keep under fuzzing: whatever a text reads
// as must print to a text that reads back to the same print.
#pragma once

#include <cstdlib>
#include <string>

#include "corvane/material/core/MaterialResource.h"

namespace corvane_fuzz {

// Reads without building shaders; aborts when the print does not survive.
inline void checkMaterialRoundTrip(const char* text)
{
    vesk::MaterialResource first;
    first.read(text);
    const std::string printed = first.toString();
    vesk::MaterialResource second;
    second.read(printed.c_str());
    if (second.toString() != printed)
        std::abort();
}

} // namespace corvane_fuzz
