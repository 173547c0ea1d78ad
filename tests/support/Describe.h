#pragma once

#include <functional>

namespace corvane_test {

// A description record with its defaults, then changed: lets a table of
// cases say only what differs from the defaults.
template <typename Desc>
Desc describe(const std::function<void(Desc&)>& change)
{
    Desc desc;
    change(desc);
    return desc;
}

} // namespace corvane_test
