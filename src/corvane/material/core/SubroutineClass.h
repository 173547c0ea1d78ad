#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/MaterialSubroutineSlot.h"

namespace vesk {

// One row of the class table: a class as the material text and the panel
// name it in one slot, and how it is made.
struct SubroutineClass
{
    MaterialSubroutineSlot slot;
    const char* className;
    const char* displayName;
    MaterialSubroutine* (*make)(const MaterialSubroutine::Init& init);
};

} // namespace vesk
