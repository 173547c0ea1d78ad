/*
 * Checks a buffer description and refuses at the first field out of range, checking size, then
 * usage, then type.
 */
#include "cpr/src/BufferDesc.h"

#include "cpr/src/ErrorCallback.h"

namespace cpr {

bool BufferDesc::valid(bool report) const
{
    if (size == 0)
        return CPR_REFUSE(report, "invalid buffer size, buffer size must be positive and nonzero");
    if (usage > 2)
        return CPR_REFUSE(report, "invalid usage specified");
    if (type >= BUFFER_TYPE_COUNT)
        return CPR_REFUSE(report, "invalid type specified");
    return true;
}

} // namespace cpr
