#include "corvane/platform/services/ChildOutputStream.h"

namespace vesk {

int64_t ChildOutputStream::read(void* dst, int64_t n)
{
    int64_t total = 0;
    for (int64_t got = 1; total < n && got > 0; total += got)
        got = mChild.read(static_cast<char*>(dst) + total, n - total, mIdle);
    mPosition += total;
    return total;
}

} // namespace vesk
