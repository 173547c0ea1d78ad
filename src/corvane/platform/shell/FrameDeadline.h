#pragma once

namespace vesk {

// When the next frame of the sixty-a-second loop is due. A frame that runs
// late moves the deadline to the present instead of queueing frames to
// catch up, so a slow moment never turns into a burst of frames.
class FrameDeadline
{
public:
    static constexpr double PERIOD = 1.0 / 60.0;

    // The first frame is due at once.
    explicit FrameDeadline(double now) : mNext(now) {}

    double next() const { return mNext; }
    // Whole milliseconds to wait until the frame is due, rounded up; 0 when
    // it is due already.
    int millisecondsLeft(double now) const;
    // After a frame: next = max(next + PERIOD, now).
    void advance(double now);

private:
    double mNext;
};

} // namespace vesk
