/*
 * Loops over the child's reads until n bytes arrive; a result of zero or less marks the end and
 * returns the shorter count.
 */
#include "corvane/platform/services/ChildOutputStream.h"

namespace vesk {

int64_t ChildOutputStream::read(void* dst, int64_t n)
{
    int64_t total = 0;
    while (total < n) {
        const int64_t got = mChild.read(static_cast<char*>(dst) + total, n - total, mIdle);
        if (got <= 0) {
            mEnded = true;
            break;
        }
        total += got;
    }
    mPosition += total;
    return total;
}

} // namespace vesk
