#pragma once

#include "corvane/platform/core/matrix.h"

namespace vesk {

// A transform taken apart the way a user edits it: where it stands, a
// rotation with no scale in it, and the rest of its basis, so that the
// basis is the rotation times the rest. The rest carries the scale, any
// shear and any mirror; the rotation is always a proper one (a mirror goes
// into the rest on X), so angles read from it are the ones the object has,
// and a turn built on it never flips the object. The rotation is read from
// X and Y, or from the two axes that have a length where one has none (a
// part scaled to nothing on an axis); a basis with one axis of length
// gets the turn about that axis chosen as none, and one with no axis of
// length no turn. A rotation put in by withRotation reads back.
class AffineParts
{
public:
    explicit AffineParts(const matrix& m);

    // The rotation with m's translation: a frame that stands and turns as
    // m does, at unit scale.
    matrix getFrame() const;
    // m with its rotation replaced by the upper-left 3x3 of the argument;
    // the rest of the basis, the translation and the fourth row stay.
    matrix withRotation(const matrix& rotation) const;

    // False when a number of the basis is not finite. The rotation is then
    // the identity and the rest the whole basis.
    bool mHasRotation = false;
    // The proper rotation in the upper-left 3x3, the identity elsewhere.
    matrix mRotation;
    // The rotation's transpose times the basis, the identity elsewhere.
    matrix mRest;

private:
    matrix mWhole;
};

} // namespace vesk
