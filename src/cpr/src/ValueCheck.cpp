/*
 * Runs a list of enumerated-field range checks and refuses at the first value that is not below
 * its count.
 */
#include "cpr/src/ValueCheck.h"

#include "cpr/src/ErrorCallback.h"

namespace cpr {

bool ValueCheck::all(std::initializer_list<ValueCheck> checks, bool report)
{
    for (const ValueCheck& check : checks) {
        if (check.value >= check.count)
            return CPR_REFUSE(report, "invalid value (%s)", check.field);
    }
    return true;
}

} // namespace cpr
