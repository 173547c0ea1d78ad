#include "cpr/src/Buffer.h"

#include "cpr/src/AddressSpace.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/Render.h"

namespace cpr {

namespace {

// A refused buffer is asked for again each frame: logged once until one is
// made.
constexpr char sNoRoom[] = "out of memory, %u bytes for the buffer would leave under %u MiB of address space";

} // namespace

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
    Render::detach(this);
    mDelegate.onDestroy();
    mDesc = BufferDesc();
    CreateFailure result = CREATE_FAILURE_REFUSED;
    if (!desc.valid(true)) {
        CPR_REPORT("create", "invalid buffer descriptor");
    } else if (!AddressSpace::get().roomFor(desc.size)) {
        if (AddressSpace::get().firstRefusal(sNoRoom))
            CPR_REPORT_ARGS("create", sNoRoom, unsigned(desc.size), unsigned(AddressSpace::sDriverReserve >> 20));
        result = CREATE_FAILURE_OUT_OF_MEMORY;
    } else if ((result = mDelegate.onCreate(desc, fill)) != CREATE_FAILURE_NONE) {
        CPR_REPORT("create", "delegate creation failed");
    } else {
        AddressSpace::get().succeeded(sNoRoom);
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
