/*
 * Maps a flag onto glEnable or glDisable for one GL capability.
 */
#include "cpr/src/opengl/GLCapability.h"

#include <epoxy/gl.h>

namespace cpr {

void GLCapability::set(uint32_t capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace cpr
