#pragma once

#include <initializer_list>

namespace cpr {

// One enumerated field of a description and the number of values it has.
struct ValueCheck
{
    unsigned value;
    unsigned count;
    const char* field;

    // The checks in order: the first whose value is not below its count is
    // reported as "invalid value (field)" (function "valid") when report is on.
    static bool all(std::initializer_list<ValueCheck> checks, bool report);
};

} // namespace cpr
