#pragma once

namespace vesk {

// The six planes (a, b, c, d) of a view-projection matrix, each scaled so
// that (a, b, c) has length 1; a point is inside a plane when
// a x + b y + c z + d >= 0.
class Frustum
{
public:
    enum Plane { FRUSTUM_LEFT, FRUSTUM_RIGHT, FRUSTUM_BOTTOM, FRUSTUM_TOP, FRUSTUM_NEAR, FRUSTUM_FAR, FRUSTUM_PLANES };

    float mPlanes[FRUSTUM_PLANES][4] = {};

    // All planes zero; planes of m (column-major) when m is given.
    explicit Frustum(const float* m = nullptr);

    void construct(const float* m);
    // Eight corners (x, y, z, 1), corner k at out[4k]: near bottom-left,
    // bottom-right, top-right, top-left, then the far ones in that order.
    // False at the first corner whose planes do not meet in a point.
    bool getCornerPoints(float* out) const;
};

} // namespace vesk
