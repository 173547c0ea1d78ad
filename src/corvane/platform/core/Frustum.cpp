#include "corvane/platform/core/Frustum.h"

#include <cmath>

#include "corvane/platform/core/matrix.h"

namespace vesk {

namespace {

// Each plane as a row of the matrix plus or minus another row:
// {row added to row 3, sign}.
constexpr struct { unsigned row; float sign; } kPlaneRows[Frustum::FRUSTUM_PLANES] = {
    {0, 1.0f}, {0, -1.0f}, {1, 1.0f}, {1, -1.0f}, {2, 1.0f}, {2, -1.0f},
};

// The three planes that meet at each corner.
constexpr Frustum::Plane kCornerPlanes[8][3] = {
    {Frustum::FRUSTUM_NEAR, Frustum::FRUSTUM_BOTTOM, Frustum::FRUSTUM_LEFT},
    {Frustum::FRUSTUM_NEAR, Frustum::FRUSTUM_BOTTOM, Frustum::FRUSTUM_RIGHT},
    {Frustum::FRUSTUM_NEAR, Frustum::FRUSTUM_TOP, Frustum::FRUSTUM_RIGHT},
    {Frustum::FRUSTUM_NEAR, Frustum::FRUSTUM_TOP, Frustum::FRUSTUM_LEFT},
    {Frustum::FRUSTUM_FAR, Frustum::FRUSTUM_BOTTOM, Frustum::FRUSTUM_LEFT},
    {Frustum::FRUSTUM_FAR, Frustum::FRUSTUM_BOTTOM, Frustum::FRUSTUM_RIGHT},
    {Frustum::FRUSTUM_FAR, Frustum::FRUSTUM_TOP, Frustum::FRUSTUM_RIGHT},
    {Frustum::FRUSTUM_FAR, Frustum::FRUSTUM_TOP, Frustum::FRUSTUM_LEFT},
};

} // namespace

Frustum::Frustum(const float* m)
{
    if (m)
        construct(m);
}

void Frustum::construct(const float* m)
{
    for (unsigned p = 0; p < FRUSTUM_PLANES; ++p) {
        float* plane = mPlanes[p];
        const unsigned k = kPlaneRows[p].row;
        for (unsigned i = 0; i < 4; ++i)
            plane[i] = m[4 * i + 3] + kPlaneRows[p].sign * m[4 * i + k];
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (length == 0.0f)
            continue;
        for (unsigned i = 0; i < 4; ++i)
            plane[i] /= length;
    }
}

bool Frustum::getCornerPoints(float* out) const
{
    for (unsigned k = 0; k < 8; ++k) {
        // The corner p solves plane . (p, 1) = 0 for its three planes: with
        // the planes as rows over (0, 0, 0, 1), p is the inverse's last column.
        matrix solve;
        for (unsigned row = 0; row < 3; ++row)
            for (unsigned column = 0; column < 4; ++column)
                solve[4 * column + row] = mPlanes[kCornerPlanes[k][row]][column];
        if (!solve.invert())
            return false;
        for (unsigned i = 0; i < 4; ++i)
            out[4 * k + i] = solve[12 + i];
    }
    return true;
}

} // namespace vesk
