/*
 * Checks a raster description before a state is made from it: ValueCheck tests the two enum fields
 * against their counts, then neither offset may be NaN, though infinities pass.
 */
#include "cpr/src/RasterStateDesc.h"

#include <cmath>

#include "cpr/src/ErrorCallback.h"
#include "cpr/src/ValueCheck.h"

namespace cpr {

bool RasterStateDesc::valid(bool report) const
{
    if (!ValueCheck::all({{polyWinding, POLY_WINDING_COUNT, "polyWinding"}, {fillMode, FILL_MODE_COUNT, "fillMode"}},
                         report))
        return false;
    if (std::isnan(depthOffset))
        return CPR_REFUSE(report, "invalid value (depthOffset)");
    if (std::isnan(depthSlopeOffset))
        return CPR_REFUSE(report, "invalid value (depthSlopeOffset)");
    return true;
}

} // namespace cpr
