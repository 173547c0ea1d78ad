#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/MaterialSubroutineSlot.h"

namespace vesk {

// The fixed tables of slots and classes that the material text and the
// panel name subroutines by, and the constructors of the classes that
// exist. A class in the tables without a constructor here allocates as an
// unknown name.
class SubroutineRegistry
{
public:
    static constexpr int sRowLength = 8;

    static const char* const sSlotNames[SLOT_COUNT];
    static const char* const sSlotDisplayNames[SLOT_COUNT];
    // Each slot's classes in order, padded with null entries; a display
    // name stands at the place of its class name.
    static const char* const sClassNames[SLOT_COUNT][sRowLength];
    static const char* const sClassDisplayNames[SLOT_COUNT][sRowLength];

    // The class name that name is, or whose display name it is, in any row.
    static const char* findClass(const char* name);
    // The class name of a display name of the slot's own row.
    static const char* findClassInRow(MaterialSubroutineSlot slot, const char* displayName);
    // The display name of a class name; null when no row holds it.
    static const char* findDisplayName(const char* className);
    // The slot an older name stood for; false when it is none.
    static bool findOlderSlotName(const char* name, MaterialSubroutineSlot& out);
    // A new object of the class; null when the class is not built.
    static MaterialSubroutine* construct(const char* className, const MaterialSubroutine::Init& init);
};

} // namespace vesk
