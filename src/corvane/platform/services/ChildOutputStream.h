#pragma once

#include <cstdint>

#include "corvane/platform/core/Stream.h"
#include "corvane/platform/services/ChildProcess.h"

namespace vesk {

// A started child's standard output as a stream read front to back, as it
// comes: a read waits (calling idle between short waits) until it has all the
// bytes asked for or the output ends. It cannot seek and does not know its
// length.
class ChildOutputStream final : public Stream
{
public:
    ChildOutputStream(ChildProcess& child, ChildProcess::Idle idle) : mChild(child), mIdle(idle) {}

    bool valid() const override { return true; }
    int64_t read(void* dst, int64_t n) override;
    int64_t write(const void*, int64_t) override { return 0; }
    // Unknown: as long as the largest stream can be.
    int64_t length() const override { return INT64_MAX; }
    int64_t getPosition() const override { return mPosition; }
    bool setPosition(int64_t position) override { return position == mPosition; }
    // Whether a read has met the end of the output: the child closed it,
    // ended, or was killed at its time limit.
    bool reachedEnd() const override { return mEnded; }

private:
    ChildProcess& mChild;
    ChildProcess::Idle mIdle;
    int64_t mPosition = 0;
    bool mEnded = false;
};

} // namespace vesk
