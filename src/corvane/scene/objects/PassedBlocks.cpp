#include "corvane/scene/objects/PassedBlocks.h"

#include "corvane/platform/core/Log.h"

namespace vesk {

PassedBlocks::PassedBlocks(Serializer& in) : mIn(in)
{
    mIn.setPassHook(passed, this);
}

PassedBlocks::~PassedBlocks()
{
    mIn.setPassHook(nullptr, nullptr);
}

void PassedBlocks::settle(PartsLeftOut& parts)
{
    if (!mExcused && !mPending.empty()) {
        Log::info("%u block%s of unknown label passed over and left out", mPending.count(),
                  mPending.count() == 1 ? "" : "s");
        parts.add(mPending);
    }
    mPending = PartsLeftOut();
    mExcused = false;
}

void PassedBlocks::passed(Serializer::FieldLabel label, void* user)
{
    char text[9];
    Serializer::labelText(label, text);
    static_cast<PassedBlocks*>(user)->mPending.note("a block of unknown label", text);
}

} // namespace vesk
