#pragma once

namespace vesk {

// Four floats and nothing else, so arrays of them can be handed to shaders
// and files as they lie in memory. The direction operations use x, y, z only.
class vect
{
public:
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    vect() = default;
    vect(float ax, float ay, float az, float aw = 0.0f) : x(ax), y(ay), z(az), w(aw) {}

    vect operator+(const vect& o) const { return vect(x + o.x, y + o.y, z + o.z, w + o.w); }
    vect operator-(const vect& o) const { return vect(x - o.x, y - o.y, z - o.z, w - o.w); }
    vect operator*(float s) const { return vect(x * s, y * s, z * s, w * s); }

    float dot(const vect& o) const { return x * o.x + y * o.y + z * o.z; }
    // The cross product of the x, y, z parts; w = 0.
    vect cross(const vect& o) const { return vect(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    float length() const;

    // x, y, z scaled to length 1 (left as they are at length 0); w kept.
    vect getUnit() const;
    void setUnit();
    // A unit vector perpendicular to x, y, z, with w = 0.
    vect perpUnit() const;
};

static_assert(sizeof(vect) == 16, "a vect is exactly four floats");

} // namespace vesk
