#pragma once

#include "corvane/platform/core/Serializer.h"
#include "corvane/scene/objects/PartsLeftOut.h"

namespace vesk {

// The blocks that the searches of one scene read pass over: blocks the
// program does not know (a later version's, or a damaged file's), which a
// document written from the read lacks, so each is a part left out. Blocks
// passed over while a record that was itself left out, or that lost a part
// of its own, is read are what is left of that part: they are excused, as
// that part is named already.
class PassedBlocks
{
public:
    // Told of the serializer's searches while it lives.
    explicit PassedBlocks(Serializer& in);
    ~PassedBlocks();
    PassedBlocks(const PassedBlocks&) = delete;
    PassedBlocks& operator=(const PassedBlocks&) = delete;

    // The blocks passed over from now until the next settle belong to a
    // part already named.
    void excuse() { mExcused = true; }
    // The blocks passed over since the last settle become parts left out,
    // unless they were excused.
    void settle(PartsLeftOut& parts);

private:
    static void passed(Serializer::FieldLabel label, void* user);

    Serializer& mIn;
    PartsLeftOut mPending;
    bool mExcused = false;
};

} // namespace vesk
