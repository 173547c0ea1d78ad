#include "corvane/platform/core/AffineParts.h"

#include <cmath>

namespace vesk {

namespace {

struct Axis
{
    double v[3];

    double dot(const Axis& o) const { return v[0] * o.v[0] + v[1] * o.v[1] + v[2] * o.v[2]; }
    Axis cross(const Axis& o) const
    {
        return {{v[1] * o.v[2] - v[2] * o.v[1], v[2] * o.v[0] - v[0] * o.v[2], v[0] * o.v[1] - v[1] * o.v[0]}};
    }
    // This less s times o.
    Axis less(double s, const Axis& o) const { return {{v[0] - s * o.v[0], v[1] - s * o.v[1], v[2] - s * o.v[2]}}; }
    // Scaled to length 1; false when it has no length to scale.
    bool normalise()
    {
        const double length = std::sqrt(dot(*this));
        if (!(length > 0.0) || !std::isfinite(length))
            return false;
        for (double& e : v)
            e /= length;
        return true;
    }
};

Axis column(const matrix& m, unsigned c)
{
    return {{m[4 * c], m[4 * c + 1], m[4 * c + 2]}};
}

// The upper-left 3x3 of from into to; the rest of to stays.
void copyBasis(const matrix& from, matrix& to)
{
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned r = 0; r < 3; ++r)
            to[4 * c + r] = from[4 * c + r];
}

} // namespace

AffineParts::AffineParts(const matrix& m) : mWhole(m)
{
    const Axis basis[3] = {column(m, 0), column(m, 1), column(m, 2)};
    // Gram-Schmidt in double from X, then Y; Z completes a right-handed
    // frame. A mirrored basis is orthonormalised with X turned round, so the
    // mirror stays in the rest, on X.
    const bool mirrored = basis[0].dot(basis[1].cross(basis[2])) < 0.0;
    Axis x = mirrored ? basis[0].less(2.0, basis[0]) : basis[0];
    Axis y = basis[1];
    mHasRotation = x.normalise();
    if (mHasRotation) {
        y = y.less(x.dot(y), x);
        mHasRotation = y.normalise();
    }
    if (!mHasRotation) {
        copyBasis(m, mRest);
        return;
    }
    const Axis frame[3] = {x, y, x.cross(y)};
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned r = 0; r < 3; ++r) {
            mRotation[4 * c + r] = static_cast<float>(frame[c].v[r]);
            mRest[4 * c + r] = static_cast<float>(frame[r].dot(basis[c]));
        }
}

matrix AffineParts::getFrame() const
{
    matrix frame = mRotation;
    frame.setColumn(3, vect(mWhole[12], mWhole[13], mWhole[14], 1.0f));
    return frame;
}

matrix AffineParts::withRotation(const matrix& rotation) const
{
    // The rest's fourth row is (0, 0, 0, 1): whatever the argument holds
    // outside its 3x3 does not reach the basis.
    matrix out = mWhole;
    copyBasis(rotation.mul44(mRest), out);
    return out;
}

} // namespace vesk
