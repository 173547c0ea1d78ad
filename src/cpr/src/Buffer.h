#pragma once

#include "cpr/src/BufferDesc.h"
#include "cpr/src/opengl/GLBuffer.h"

namespace cpr {

// An immutable GPU buffer of vertices or indices: its contents are given at
// creation and changed only by creating it again. Layouts that use it refer
// to it, so it must outlive them.
class Buffer
{
public:
    Buffer() = default;
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Releases the buffer made before, then uploads desc.size bytes. False,
    // with a report, for an invalid description or when GL has no memory
    // for it; the buffer is then not created.
    bool create(const BufferDesc& desc);
    // Created (its stored description is valid); with report, says why not.
    bool valid(bool report) const;

    // The default description while not created.
    const BufferDesc& getDesc() const { return mDesc; }
    const GLBuffer& getDelegate() const { return mDelegate; }

private:
    BufferDesc mDesc;
    GLBuffer mDelegate;
};

} // namespace cpr
