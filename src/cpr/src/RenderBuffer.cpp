/*
 * Builds a render buffer's storage through its GL delegate once the description validates and
 * DriverGate admits its byte size, or sets up the window's own colour or depth buffer for the
 * display. mCreated records success, and valid reports from it.
 */
#include "cpr/src/RenderBuffer.h"

#include "cpr/src/DriverGate.h"
#include "cpr/src/ErrorCallback.h"

namespace cpr {

RenderBuffer::~RenderBuffer()
{
    mDelegate.onDestroy();
}

bool RenderBuffer::create(const RenderBufferDesc& desc)
{
    if (!desc.valid(true)) {
        CPR_REPORT("create", "invalid RenderBufferDesc");
        return false;
    }
    // The old storage is dropped before admission, so a refused or failed create leaves no storage
    // and valid false.
    mDelegate.onDestroy();
    mCreated = false;
    if (!DriverGate::admit("create", "render buffer", desc.bytes()))
        return false;
    mDesc = desc;
    if (!mDelegate.onCreate(mDesc)) {
        CPR_REPORT("create", "delegate creation failed");
        return false;
    }
    DriverGate::made();
    mCreated = true;
    return true;
}

bool RenderBuffer::createForDisplay(const RenderDesc::DisplayDesc& display, bool depth)
{
    mDelegate.onDestroy();
    // Only format and sRGB are set on a default description; width and height stay zero here.
    mDesc = RenderBufferDesc();
    mDesc.format = depth ? PIXEL_FORMAT_DEPTH24_STENCIL8 : PIXEL_FORMAT_BGRA8;
    mDesc.sRGB = display.sRGB;
    mDelegate.onCreateForDisplay(mDesc);
    mCreated = true;
    return true;
}

bool RenderBuffer::valid(bool report) const
{
    if (!mCreated && report)
        CPR_REPORT("valid", "render buffer has not been successfully created");
    return mCreated;
}

} // namespace cpr
