/*
 * Creates a GPU buffer in order: tear down the old one, check the description, ask DriverGate for
 * address space, then have the GL delegate upload. Only a full success stores the description that
 * valid checks.
 */
#include "cpr/src/Buffer.h"

#include "cpr/src/DriverGate.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/Render.h"

namespace cpr {

Buffer::~Buffer()
{
    Render::detach(this);
    mDelegate.onDestroy();
    mDesc = BufferDesc();
}

bool Buffer::create(const BufferDesc& desc, CreateFailure* failure)
{
    return make(desc, nullptr, failure);
}

bool Buffer::create(const BufferDesc& desc, const BufferFill& fill, CreateFailure* failure)
{
    return make(desc, &fill, failure);
}

bool Buffer::make(const BufferDesc& desc, const BufferFill* fill, CreateFailure* failure)
{
    // Done before any check, so a refused create leaves no buffer, not the previous one.
    Render::detach(this);
    mDelegate.onDestroy();
    mDesc = BufferDesc();
    // Starts as REFUSED, so an invalid description reports that without a further assignment.
    CreateFailure result = CREATE_FAILURE_REFUSED;
    if (!desc.valid(true)) {
        CPR_REPORT("create", "invalid buffer descriptor");
    } else if (!DriverGate::admit("create", "buffer", desc.size)) {
        // Only the gate's refusal maps to OUT_OF_MEMORY here; a delegate failure passes on its own
        // result.
        result = CREATE_FAILURE_OUT_OF_MEMORY;
    } else if ((result = mDelegate.onCreate(desc, fill)) != CREATE_FAILURE_NONE) {
        CPR_REPORT("create", "delegate creation failed");
    } else {
        DriverGate::made();
        mDesc = desc;
    }
    if (failure)
        *failure = result;
    return result == CREATE_FAILURE_NONE;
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
