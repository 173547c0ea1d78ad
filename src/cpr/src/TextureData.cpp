/*
 * Checks per-level texel pointers against a mip count; with no level 0 nothing else is checked,
 * and levels from mipLevels up are ignored.
 */
#include "cpr/src/TextureData.h"

#include "cpr/src/ErrorCallback.h"

namespace cpr {

bool TextureData::valid(uint32_t mipLevels, bool report) const
{
    if (mipLevels > TEXTURE_MAX_MIP_LEVELS)
        return CPR_REFUSE(report, "mipLevels is too high (maximum is %i)", TEXTURE_MAX_MIP_LEVELS);
    if (!levels[0])
        return true;
    for (uint32_t level = 1; level < mipLevels; ++level) {
        if (!levels[level])
            return CPR_REFUSE(report, "mip map level %u not specified", level);
    }
    return true;
}

} // namespace cpr
