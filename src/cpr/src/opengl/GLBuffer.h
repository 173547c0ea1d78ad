#pragma once

#include <cstdint>

namespace cpr {

struct BufferDesc;

// The GL buffer behind a Buffer.
class GLBuffer
{
public:
    // Uploads the description's data into a new GL buffer, leaving the bound
    // vertex array as it was. GL running out of memory is reported.
    bool onCreate(const BufferDesc& desc);
    void onDestroy();

    // GL_ARRAY_BUFFER, the target until an index buffer is made (GL's value,
    // checked where GL is included).
    static constexpr uint32_t sArrayBuffer = 0x8892;

    uint32_t getBuffer() const { return mName; }
    uint32_t getTarget() const { return mTarget; }

private:
    uint32_t mName = 0;
    uint32_t mTarget = sArrayBuffer;
};

} // namespace cpr
