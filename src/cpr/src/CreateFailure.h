#pragma once

#include <cstdint>

namespace cpr {

// Why an object was not made: memory that ran out (the driver's, or that of
// the caller preparing its contents) or any other refusal. A caller that
// builds many objects stops at the first that ran out of memory: the next
// would run out too, and a driver short of memory may fail in ways it
// cannot report.
enum CreateFailure : uint8_t {
    CREATE_FAILURE_NONE,
    CREATE_FAILURE_REFUSED,
    CREATE_FAILURE_OUT_OF_MEMORY,
};

} // namespace cpr
