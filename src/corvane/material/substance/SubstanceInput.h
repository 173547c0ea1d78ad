#pragma once

#include <cstdint>

#include "corvane/material/substance/SubstanceInputDesc.h"

namespace vesk {

// One input of a graph as the renderer sees it: its description and the
// value the next render takes.
class SubstanceInput
{
public:
    explicit SubstanceInput(const SubstanceInputDesc& desc);

    const SubstanceInputDesc& getDesc() const { return mDesc; }
    const float* getFloats() const { return mFloats; }
    const int32_t* getInts() const { return mInts; }
    // Takes the components of the input's type (the rest are ignored).
    // True when the value changed; a NaN always counts as a change.
    bool setValue(const float floats[4], const int32_t ints[4]);

private:
    SubstanceInputDesc mDesc;
    float mFloats[4];
    int32_t mInts[4];
};

} // namespace vesk
