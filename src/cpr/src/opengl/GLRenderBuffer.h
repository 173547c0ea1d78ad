#pragma once

#include <cstdint>

namespace cpr {

struct RenderBufferDesc;

// The GL render buffer behind a RenderBuffer; name 0 is the window's own.
class GLRenderBuffer
{
public:
    // False, with a report, when GL refuses the storage; no name is kept then.
    bool onCreate(const RenderBufferDesc& desc);
    // Fills the size and sample count from GL; the name stays 0.
    void onCreateForDisplay(RenderBufferDesc& desc);
    void onDestroy();

    uint32_t getName() const { return mName; }

private:
    uint32_t mName = 0;
};

} // namespace cpr
