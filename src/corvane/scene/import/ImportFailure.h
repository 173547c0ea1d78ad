#pragma once

#include <cstdint>

namespace vesk {

// Why a model file brought nothing into a scene: the step that refused it
// and, for a file that could not be opened, the system's errno read right
// after the open.
struct ImportFailure
{
    enum Reason : uint32_t {
        REASON_NONE,
        REASON_OPEN,
        REASON_TYPE,
        REASON_READ,
        REASON_MEMORY,
        REASON_NOTHING_TO_DRAW,
        REASON_COUNT
    };

    Reason reason = REASON_NONE;
    int error = 0;
};

} // namespace vesk
