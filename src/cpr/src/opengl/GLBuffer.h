#pragma once

#include <cstdint>

#include "cpr/src/CreateFailure.h"

namespace cpr {

struct BufferDesc;
class BufferFill;

// The GL buffer behind a Buffer.
class GLBuffer
{
public:
    // Makes a GL buffer of the description's size, leaving the bound vertex
    // array as it was, with the description's data or, given a fill, what
    // it writes in place. Every step is checked and reported: a buffer that
    // could not be named, bound, allocated or written is deleted again, and
    // the failure says whether GL ran out of memory.
    CreateFailure onCreate(const BufferDesc& desc, const BufferFill* fill);
    void onDestroy();

    // GL_ARRAY_BUFFER, the target until an index buffer is made (GL's value,
    // checked where GL is included).
    static constexpr uint32_t sArrayBuffer = 0x8892;

    uint32_t getBuffer() const { return mName; }
    uint32_t getTarget() const { return mTarget; }

private:
    CreateFailure make(const BufferDesc& desc, const BufferFill* fill);
    CreateFailure write(const BufferDesc& desc, const BufferFill& fill) const;

    uint32_t mName = 0;
    uint32_t mTarget = sArrayBuffer;
};

} // namespace cpr
