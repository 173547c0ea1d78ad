#pragma once

#include <algorithm>

namespace vesk {

// The largest strength a light's brightness or a material's intensity gives
// the shaders. The lighting targets hold 16-bit floats, whose largest finite
// value is 65504; two strengths at this bound multiply to 65025, so neither
// a light on a surface nor a colour times its strength overflows a target
// into an infinity that the post passes then spread as black blocks. Every
// slider of such a value ends well below it.
class BrightnessBound
{
public:
    static constexpr float sMaximum = 255.0f;

    // The strength within -sMaximum..sMaximum.
    static float clamp(float strength) { return std::clamp(strength, -sMaximum, sMaximum); }
};

} // namespace vesk
