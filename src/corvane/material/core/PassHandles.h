#pragma once

#include <cstdint>

#include "corvane/material/core/MaterialPass.h"

namespace vesk {

// One uniform's parameter handle in each pass shader, -1 (set nothing)
// until a link fills the pass's entry.
struct PassHandles
{
    int16_t mHandles[PASS_COUNT] = {-1, -1, -1, -1, -1, -1, -1};

    int16_t& operator[](MaterialPass pass) { return mHandles[pass]; }
    int16_t operator[](MaterialPass pass) const { return mHandles[pass]; }
};

} // namespace vesk
