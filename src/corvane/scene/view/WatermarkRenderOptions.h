#pragma once

#include <cstdint>

namespace vesk {

// The logo overlay: whether and where it is drawn over the viewport and the
// captures. The values are the document's defaults.
struct WatermarkRenderOptions
{
    bool mEnabled = true;
    bool mHideInViewport = false;
    bool mDark = false;
    bool mTwoTone = true;
    // 0 at the left or bottom edge, 1 at the right or top edge.
    float mX = 1.0f;
    float mY = 0.0f;
    // The logo image's sides are divided by 2 to this power.
    int32_t mScaleShift = 1;
};

} // namespace vesk
