#include "cpr/src/FrameBuffer.h"

#include "cpr/src/ErrorCallback.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"

namespace cpr {

FrameBuffer::~FrameBuffer()
{
    destroy();
}

bool FrameBuffer::create(const FrameBufferDesc& desc)
{
    destroy();
    if (!desc.valid(true)) {
        CPR_REPORT("create", "invalid descriptor");
        return false;
    }
    if (!mDelegate.onCreate()) {
        CPR_REPORT("create", "FrameBuffer delegate creation failed");
        return false;
    }
    for (uint32_t slot = 0; slot < FRAME_BUFFER_SLOT_COUNT; ++slot) {
        const FrameBufferAttachment& attachment = desc.slots[slot];
        if (attachment.empty())
            continue;
        mDelegate.onAttachBuffer(*attachment.renderBuffer, slot);
        mSRGBCount += attachment.isSRGB();
    }
    desc.getDimensions(mWidth, mHeight);
    desc.getSamples(mSamples);
    mDesc = desc;
    return true;
}

void FrameBuffer::destroy()
{
    Render::detach(this);
    mDelegate.onDestroy();
    mWidth = mHeight = mSamples = 0;
    mSRGBCount = 0;
    mDesc.clear();
}

} // namespace cpr
