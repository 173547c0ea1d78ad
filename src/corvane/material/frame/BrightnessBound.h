#pragma once

#include <algorithm>

namespace vesk {

// The largest value a brightness, a strength, or what either scales gives
// the shaders. The lighting targets hold 16-bit floats, whose largest finite
// value is 65504; two values at this bound multiply to 65025, so neither a
// light on a surface nor a colour times its strength overflows a target
// into an infinity that the post passes then spread as black blocks. Every
// slider of such a value ends well below it.
class BrightnessBound
{
public:
    static constexpr float sMaximum = 255.0f;

    // The strength within -sMaximum..sMaximum.
    static float clamp(float strength) { return std::clamp(strength, -sMaximum, sMaximum); }
    // A value (a channel of a colour, a coefficient of light) times a
    // strength, within the bound. The strength is bounded first, so that
    // the channels of a colour within 0..1 keep their ratios; the product
    // too, so that a value past the bound cannot carry it past either.
    static float scale(float value, float strength) { return clamp(value * clamp(strength)); }
};

} // namespace vesk
