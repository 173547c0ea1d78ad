#pragma once

#include "corvane/material/substance/SubstanceRenderResult.h"
#include "corvane/platform/image/Image.h"

namespace vesk {

// Turns a rendered output into an image for a channel texture: one grey
// channel for grey channels, else four, rows turned to our bottom-first
// order and channels into the result's order.
class SubstanceResultImage
{
public:
    // Null for a result it cannot take: an empty size, a compressed format
    // other than the two it knows, or data shorter than its size and
    // format need.
    static SmartReference<Image> make(const SubstanceRenderResult& result, bool grey);
};

} // namespace vesk
