#include "cpr/src/DrawPace.h"

#include <algorithm>

#include "cpr/src/AddressSpace.h"

namespace cpr {

namespace {

// Whether a draw of each primitive type may be cut between any two parts
// of sPart indices: the lists may, the strips may not.
constexpr bool sCuttable[PRIMITIVE_TYPE_COUNT] = {
    true,  // PRIMITIVE_TRIANGLES
    true,  // PRIMITIVE_TRIANGLES_ADJ
    false, // PRIMITIVE_TRIANGLE_STRIP
    false, // PRIMITIVE_TRIANGLE_STRIP_ADJ
    true,  // PRIMITIVE_LINES
    true,  // PRIMITIVE_LINES_ADJ
    false, // PRIMITIVE_LINE_STRIP
    false, // PRIMITIVE_LINE_STRIP_ADJ
    true,  // PRIMITIVE_POINTS
};

} // namespace

uint32_t DrawPace::part(uint32_t left, PrimitiveType type)
{
    if (!sCuttable[type] || !AddressSpace::get().limited())
        return left;
    return std::min(left, sPart);
}

bool DrawPace::issued(uint32_t count)
{
    mSinceReading += std::min(count, sPart) + sPerDraw;
    if (mSinceReading < sPart)
        return false;
    mSinceReading = 0;
    return !AddressSpace::get().leaves(AddressSpace::sDriverReserve / 2);
}

} // namespace cpr
