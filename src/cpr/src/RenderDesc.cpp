/*
 * Accepts a device description only when it asks for OpenGL, and otherwise reports both API names.
 */
#include "cpr/src/RenderDesc.h"

#include "cpr/src/ErrorCallback.h"

namespace cpr {

bool RenderDesc::valid(bool report) const
{
    if (api == API_OPENGL)
        return true;
    // An api past the name table is called unknown rather than indexed.
    if (report)
        CPR_REPORT_ARGS("valid",
                        "API mismatch - this build of cpr is compiled for %s, but the calling code seems to be "
                        "compiling for %s",
                        sAPINames[API_OPENGL], api < API_COUNT ? sAPINames[api] : "an unknown API");
    return false;
}

} // namespace cpr
