#pragma once

#include <cstdint>

namespace vesk {

// The frame clock: one time stamp and one step per frame, read by everything
// that animates. Time is wall-clock seconds, but it advances with a monotonic
// clock, so a change of the system time never gives a negative or huge step.
class AppClock
{
public:
    using TimeSource = double (*)();

    // While one lives the step reads 0 and the time stays: input read
    // between two ticks takes no time of its own, so nothing that advances
    // by the step (a held key's flight) advances twice in one frame.
    class Still
    {
    public:
        Still();
        ~Still();
        Still(const Still&) = delete;
        Still& operator=(const Still&) = delete;

    private:
        float mStep;
    };

    static const double& Current;
    static const float& Step;
    // The frames ticked since the program started: what happens at most
    // once a frame compares it.
    static const uint64_t& Frame;

    // Starts the clock: the current time is read and the step becomes 0.
    static void init();
    // Advances one frame. A clamp of 0 or more limits the step; -1 does not.
    static void tick(float clamp);

    // Replaces where the time comes from (tests); null restores the clock.
    static void setTimeSource(TimeSource source);

private:
    static double now();
    static double monotonicSeconds();
    static double wallSeconds();

    static double sPrevious;
    static double sCurrent;
    static float sStep;
    static uint64_t sFrame;
    static double sMonotonicToWall;
    static TimeSource sTimeSource;
};

} // namespace vesk
