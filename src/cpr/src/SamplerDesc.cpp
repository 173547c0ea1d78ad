/*
 * Checks each field of a sampler description in turn and returns at the first that is out of
 * range.
 */
#include "cpr/src/SamplerDesc.h"

#include "cpr/src/ErrorCallback.h"

namespace cpr {

bool SamplerDesc::valid(bool report) const
{
    if (minifyFilter >= FILTER_COUNT)
        return CPR_REFUSE(report, "minifyFilter is invalid");
    if (magnifyFilter >= FILTER_COUNT)
        return CPR_REFUSE(report, "magnifyFilter is invalid");
    if (mipFilter >= FILTER_COUNT)
        return CPR_REFUSE(report, "mipFilter is invalid");
    // All three axes are checked, even for textures with fewer dimensions.
    for (int axis = 0; axis < 3; ++axis) {
        if (wrap[axis] >= WRAP_MODE_COUNT)
            return CPR_REFUSE(report, "invalid wrap mode for dimension %i", axis);
    }
    // Zero and anything above sMaxAnisotropy are refused.
    if (anisotropy == 0 || anisotropy > sMaxAnisotropy)
        return CPR_REFUSE(report, "invalid anisotropic filtering value of %i (must be between 1 and %i)", anisotropy,
                          sMaxAnisotropy);
    // Equal bounds pass, and the defaults leave the level range fully open.
    if (lodMin > lodMax)
        return CPR_REFUSE(report, "lodMin (%f) may not be greater than lodMax (%f)", double(lodMin), double(lodMax));
    return true;
}

} // namespace cpr
