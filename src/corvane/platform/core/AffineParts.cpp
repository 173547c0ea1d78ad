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
    bool isFinite() const { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
    double length() const { return std::sqrt(dot(*this)); }
    // Scaled to length 1; false when it has no length above the floor.
    bool normalise(double floor = 0.0)
    {
        const double length = this->length();
        if (!(length > floor) || !std::isfinite(length))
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

Axis worldAxis(unsigned c)
{
    Axis axis = {{0.0, 0.0, 0.0}};
    axis.v[c] = 1.0;
    return axis;
}

// What rounding leaves of a direction that is not there, as a part of the
// lengths it comes from: a turned basis whose Y lies on X's line keeps some
// of Y across that line, and one with an axis of no length a determinant
// that is not quite 0. Below this, neither is read as a direction or a
// mirror.
constexpr double sRoundingPart = 1e-5;

// The upper-left 3x3 of from into to; the rest of to stays.
void copyBasis(const matrix& from, matrix& to)
{
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned r = 0; r < 3; ++r)
            to[4 * c + r] = from[4 * c + r];
}

// Columns i < j of a rotation from two axes (Gram-Schmidt in double): the
// first keeps its direction, the second is made square to it, the third
// completes a right-handed frame. False when either has no direction left.
bool frameOfPair(Axis first, Axis second, unsigned i, unsigned j, Axis frame[3])
{
    if (!first.normalise())
        return false;
    const double length = second.length();
    second = second.less(first.dot(second), first);
    if (!second.normalise(sRoundingPart * length))
        return false;
    frame[i] = first;
    frame[j] = second;
    // (X, Y) and (Y, Z) run in the axes' cyclic order; (X, Z) against it.
    frame[3 - i - j] = j == i + 1 ? first.cross(second) : second.cross(first);
    return true;
}

// The pairs of axes a rotation is read from, in order of preference: any
// two with a length, and not on one line, fix it.
constexpr unsigned sPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};

// A basis with one axis of length is a line, the same however it turns
// about itself. That turn is taken as none, so that of the angles read in
// the Y, X, Z order (getEulerAnglesYXZ) the one about the line's axis is 0
// and the other two point the line: a stand-in for another column lies
// square to the line and to a world axis, on the side the identity has it.
// Where the line runs along that world axis, the stand-in is its column's
// own world axis.
struct LineStandIn
{
    unsigned column;
    unsigned worldAxis;
    bool worldAxisFirst; // in the cross product that gives the stand-in
};
constexpr LineStandIn sLineStandIns[3] = {
    {2, 1, false}, // along X: Z = X x world Y
    {2, 0, true},  // along Y: Z = world X x Y
    {0, 1, true},  // along Z: X = world Y x Z
};

bool frameOfLine(const Axis axes[3], Axis frame[3])
{
    for (unsigned k = 0; k < 3; ++k) {
        Axis line = axes[k];
        if (!line.normalise())
            continue;
        const LineStandIn& rule = sLineStandIns[k];
        const Axis world = worldAxis(rule.worldAxis);
        Axis standIn = rule.worldAxisFirst ? world.cross(line) : line.cross(world);
        if (!standIn.normalise(sRoundingPart))
            standIn = worldAxis(rule.column);
        return k < rule.column ? frameOfPair(line, standIn, k, rule.column, frame)
                               : frameOfPair(standIn, line, rule.column, k, frame);
    }
    return false;
}

} // namespace

AffineParts::AffineParts(const matrix& m) : mWhole(m)
{
    const Axis basis[3] = {column(m, 0), column(m, 1), column(m, 2)};
    mHasRotation = basis[0].isFinite() && basis[1].isFinite() && basis[2].isFinite();
    if (!mHasRotation) {
        copyBasis(m, mRest);
        return;
    }
    // A mirrored basis is read with X turned round, so the mirror stays in
    // the rest, on X. A basis with an axis of no length holds no mirror: any
    // mirror of it is a turn.
    const double volume = basis[0].length() * basis[1].length() * basis[2].length();
    const bool mirrored = basis[0].dot(basis[1].cross(basis[2])) < -sRoundingPart * volume;
    const Axis axes[3] = {mirrored ? basis[0].less(2.0, basis[0]) : basis[0], basis[1], basis[2]};
    // With no axis of length there is no turn to read: the identity stays.
    Axis frame[3] = {worldAxis(0), worldAxis(1), worldAxis(2)};
    bool found = false;
    for (const auto& pair : sPairs)
        found = found || frameOfPair(axes[pair[0]], axes[pair[1]], pair[0], pair[1], frame);
    if (!found)
        frameOfLine(axes, frame);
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
