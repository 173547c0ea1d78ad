#pragma once

#include <functional>

namespace corvane_test {

// Of the steps 0 to count - 1, the middle of the longest run of steps that
// hold; -1 when none does. Finds where a handle's part lies along a line
// that other parts cross.
int longestStretchMiddle(int count, const std::function<bool(int)>& holds);

} // namespace corvane_test
