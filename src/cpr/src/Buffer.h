#pragma once

#include "cpr/src/BufferDesc.h"
#include "cpr/src/CreateFailure.h"
#include "cpr/src/opengl/GLBuffer.h"

namespace cpr {

class BufferFill;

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
    // with a report, for an invalid description, when GL refuses the
    // buffer or has no memory for it, and when it would leave too little
    // address space or the driver ran out before (DriverGate); the buffer
    // is then not created, and
    // failure, when given, says whether memory ran out.
    bool create(const BufferDesc& desc, CreateFailure* failure = nullptr);
    // The same with the contents that fill writes in place of desc.data.
    bool create(const BufferDesc& desc, const BufferFill& fill, CreateFailure* failure = nullptr);
    // Created (its stored description is valid); with report, says why not.
    bool valid(bool report) const;

    // The default description while not created.
    const BufferDesc& getDesc() const { return mDesc; }
    const GLBuffer& getDelegate() const { return mDelegate; }

private:
    bool make(const BufferDesc& desc, const BufferFill* fill, CreateFailure* failure);

    BufferDesc mDesc;
    GLBuffer mDelegate;
};

} // namespace cpr
