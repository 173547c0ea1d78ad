#pragma once

#include <climits>

namespace corvane_test {

// While it lives, mesh lists and channels are counted as they are asked
// for, and the one numbered `refused` (from 0) fails as memory that runs out
// there would. One at a time.
class MeshListRefusal
{
public:
    explicit MeshListRefusal(unsigned refused = UINT_MAX);
    ~MeshListRefusal();
    MeshListRefusal(const MeshListRefusal&) = delete;
    MeshListRefusal& operator=(const MeshListRefusal&) = delete;

    // The lists asked for so far, the refused one among them.
    unsigned asked() const;
};

} // namespace corvane_test
