#include "cpr/src/Buffer.h"

#include "cpr/src/ErrorCallback.h"
#include "cpr/src/Render.h"

namespace cpr {

Buffer::~Buffer()
{
    Render::detach(this);
    mDelegate.onDestroy();
    mDesc = BufferDesc();
}

bool Buffer::create(const BufferDesc& desc)
{
    Render::detach(this);
    mDelegate.onDestroy();
    mDesc = BufferDesc();
    if (!desc.valid(true)) {
        CPR_REPORT("create", "invalid buffer descriptor");
        return false;
    }
    if (!mDelegate.onCreate(desc)) {
        CPR_REPORT("create", "delegate creation failed");
        return false;
    }
    mDesc = desc;
    return true;
}

bool Buffer::valid(bool report) const
{
    if (mDesc.valid(report))
        return true;
    if (report)
        CPR_REPORT("valid", "invalid buffer descriptor");
    return false;
}

} // namespace cpr
