#pragma once

namespace cpr {

// Contents that a buffer's creation writes in place, into the buffer's own
// memory, for data that is not one block already (lists to join, values to
// narrow): no copy of the whole is made on the way.
class BufferFill
{
public:
    virtual ~BufferFill() = default;

    // Writes every one of the buffer's bytes; contents is not to be read.
    virtual void fill(void* contents) const = 0;
};

} // namespace cpr
