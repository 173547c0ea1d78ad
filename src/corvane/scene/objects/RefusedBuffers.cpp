/*
 * Counts the refused mesh buffers so that a read logs them in one line.
 */
#include "corvane/scene/objects/RefusedBuffers.h"

#include "corvane/platform/core/Log.h"

namespace vesk {

void RefusedBuffers::note(cpr::CreateFailure failure)
{
    if (failure == cpr::CREATE_FAILURE_NONE)
        return;
    ++mCount;
    // The flag only ever turns on, so later failures of other kinds keep it set and mayAsk stays
    // false.
    mOutOfMemory = mOutOfMemory || failure == cpr::CREATE_FAILURE_OUT_OF_MEMORY;
}

void RefusedBuffers::log(const char* path) const
{
    if (mCount == 0)
        return;
    Log::error("%s%scould not create MeshBuffer for %u mesh object%s%s", path ? path : "", path ? ": " : "", mCount,
               mCount == 1 ? "" : "s", mOutOfMemory ? ", out of memory" : "");
}

} // namespace vesk
