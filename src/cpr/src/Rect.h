#pragma once

#include <cstdint>

namespace cpr {

// A rectangle in frame-buffer pixels, origin at the bottom left.
struct Rect
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;

    bool operator==(const Rect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const Rect& other) const { return !(*this == other); }
};

} // namespace cpr
