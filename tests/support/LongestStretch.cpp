/*
 * Scans the steps once, keeping the start of the current run; -1 means it is outside a run.
 */
#include "support/LongestStretch.h"

namespace corvane_test {

int longestStretchMiddle(int count, const std::function<bool(int)>& holds)
{
    int first = -1, middle = -1, longest = 0;
    for (int step = 0; step < count; ++step) {
        if (!holds(step)) {
            first = -1;
            continue;
        }
        first = first < 0 ? step : first;
        // A tie never replaces the earlier run. If steps 2 to 5 hold, the middle is (2 + 5) / 2 =
        // 3.
        if (step - first + 1 > longest) {
            longest = step - first + 1;
            middle = (first + step) / 2;
        }
    }
    return middle;
}

} // namespace corvane_test
