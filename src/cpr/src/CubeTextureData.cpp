/*
 * Validates a cube texture's six faces in order and stops at the first face that fails.
 */
#include "cpr/src/CubeTextureData.h"

#include "cpr/src/ErrorCallback.h"

namespace cpr {

bool CubeTextureData::valid(uint32_t mipLevels, bool report) const
{
    for (uint32_t face = 0; face < CUBE_FACE_COUNT; ++face) {
        if (!faces[face].valid(mipLevels, report))
            return CPR_REFUSE(report, "face %u is not valid", face);
    }
    return true;
}

} // namespace cpr
