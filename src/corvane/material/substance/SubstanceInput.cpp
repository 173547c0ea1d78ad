/*
 * Keeps an input's current value, starting from its description's value. setValue overwrites only
 * the components the input's type holds, and reports whether any of them changed.
 */
#include "corvane/material/substance/SubstanceInput.h"

#include <algorithm>

namespace vesk {

SubstanceInput::SubstanceInput(const SubstanceInputDesc& desc) : mDesc(desc)
{
    std::copy(desc.floats, desc.floats + 4, mFloats);
    std::copy(desc.ints, desc.ints + 4, mInts);
}

bool SubstanceInput::setValue(const float floats[4], const int32_t ints[4])
{
    bool changed = false;
    for (int i = 0; i < mDesc.getFloatCount(); ++i) {
        // Written as !(a == b) so that a NaN differs from everything.
        changed |= !(mFloats[i] == floats[i]);
        mFloats[i] = floats[i];
    }
    // For a float type getIntCount is 0, so the integers stay as they were, and the reverse holds
    // for integer types.
    for (int i = 0; i < mDesc.getIntCount(); ++i) {
        changed |= mInts[i] != ints[i];
        mInts[i] = ints[i];
    }
    return changed;
}

} // namespace vesk
