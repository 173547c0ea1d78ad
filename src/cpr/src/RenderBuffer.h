#pragma once

#include "cpr/src/RenderBufferDesc.h"
#include "cpr/src/RenderDesc.h"
#include "cpr/src/opengl/GLRenderBuffer.h"

namespace cpr {

// Storage that can only be rendered to, attached to frame buffers. The
// display's two buffers are render buffers with GL name 0: the window's own.
class RenderBuffer
{
public:
    RenderBuffer() = default;
    ~RenderBuffer();
    RenderBuffer(const RenderBuffer&) = delete;
    RenderBuffer& operator=(const RenderBuffer&) = delete;

    // Validates first: an invalid description is reported and leaves the old
    // buffer in place.
    bool create(const RenderBufferDesc& desc);
    // The window's colour buffer, or with depth its depth buffer, at the GL
    // viewport's size and the window's sample count.
    bool createForDisplay(const RenderDesc::DisplayDesc& display, bool depth);
    // Created; with report, says so when it is not.
    bool valid(bool report) const;

    const RenderBufferDesc& getDesc() const { return mDesc; }
    const GLRenderBuffer& getDelegate() const { return mDelegate; }

private:
    RenderBufferDesc mDesc;
    GLRenderBuffer mDelegate;
    bool mCreated = false;
};

} // namespace cpr
