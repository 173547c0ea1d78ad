#pragma once

#include "corvane/material/core/MaterialSubroutine.h"
#include "corvane/material/core/MaterialSubroutineSlot.h"
#include "corvane/material/core/SubroutineClass.h"

namespace vesk {

// The fixed tables of slots and classes that the material text and the
// panel name subroutines by, and the finders over them.
class SubroutineRegistry
{
public:
    static const char* const sSlotNames[SLOT_COUNT];
    static const char* const sSlotDisplayNames[SLOT_COUNT];
    // Every class, one row for each slot that offers it, each slot's rows in
    // the order its list shows them. Defined by the subroutines room (the
    // only room that knows the classes), so this room never includes it.
    static const SubroutineClass sClasses[];
    static const int sClassCount;

    // The class name that name is, or whose display name it is, in any row.
    static const char* findClass(const char* name);
    // The class name of a display name of the slot's own row.
    static const char* findClassInRow(MaterialSubroutineSlot slot, const char* displayName);
    // The display name of a class name; null when no row holds it.
    static const char* findDisplayName(const char* className);
    // The slot an older name stood for; false when it is none.
    static bool findOlderSlotName(const char* name, MaterialSubroutineSlot& out);
    // A new object of the class; null when no row names it.
    static MaterialSubroutine* construct(const char* className, const MaterialSubroutine::Init& init);
};

} // namespace vesk
