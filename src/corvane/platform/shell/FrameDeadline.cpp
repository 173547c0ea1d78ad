/*
 * Counts the wait to the next frame and moves its deadline on.
 */
#include "corvane/platform/shell/FrameDeadline.h"

#include <algorithm>
#include <cmath>

namespace vesk {

int FrameDeadline::millisecondsLeft(double now) const
{
    if (now >= mNext)
        return 0;
    return static_cast<int>(std::ceil((mNext - now) * 1000.0));
}

void FrameDeadline::advance(double now)
{
    // Late by half a second from 1.0: next becomes 1.5, not 1.0167.
    mNext = std::max(mNext + PERIOD, now);
}

} // namespace vesk
