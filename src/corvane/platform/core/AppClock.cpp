/*
 * Keeps the frame clock in static fields, read through the const references Current, Step and
 * Frame, so every tick is seen without a call. init must run before wall time is meant: until it
 * sets the offset, now returns raw monotonic seconds.
 */
#include "corvane/platform/core/AppClock.h"

#include <sys/time.h>
#include <ctime>

namespace vesk {

double AppClock::sPrevious = 0.0;
double AppClock::sCurrent = 0.0;
float AppClock::sStep = 0.0f;
uint64_t AppClock::sFrame = 0;
double AppClock::sMonotonicToWall = 0.0;
AppClock::TimeSource AppClock::sTimeSource = nullptr;

const double& AppClock::Current = AppClock::sCurrent;
const float& AppClock::Step = AppClock::sStep;
const uint64_t& AppClock::Frame = AppClock::sFrame;

void AppClock::init()
{
    // Anchor the monotonic clock to the time of day once, so Current reads as
    // wall-clock time while steps stay immune to clock adjustments.
    sMonotonicToWall = wallSeconds() - monotonicSeconds();
    sCurrent = now();
    sPrevious = sCurrent;
    sStep = 0.0f;
}

void AppClock::tick(float clamp)
{
    sPrevious = sCurrent;
    sCurrent = now();
    const float elapsed = static_cast<float>(sCurrent - sPrevious);
    // The clamp limits only the step, not the time. With clamp 0.1 and 0.25 s elapsed, the step is
    // 0.1 while Current moves the full 0.25; with clamp -1 the step is 0.25.
    sStep = (clamp >= 0.0f && elapsed > clamp) ? clamp : elapsed;
    ++sFrame;
}

AppClock::Still::Still() : mStep(sStep)
{
    sStep = 0.0f;
}

// Restores the saved step, so a tick made while a Still lives loses its own step when the Still
// ends.
AppClock::Still::~Still()
{
    sStep = mStep;
}

void AppClock::setTimeSource(TimeSource source)
{
    sTimeSource = source;
}

double AppClock::now()
{
    // A time source replaces both the monotonic clock and the wall offset.
    if (sTimeSource)
        return sTimeSource();
    return monotonicSeconds() + sMonotonicToWall;
}

double AppClock::monotonicSeconds()
{
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    // For example, 3 s and 500000000 ns give 3.5.
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

double AppClock::wallSeconds()
{
    timeval time;
    gettimeofday(&time, nullptr);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1000000.0;
}

} // namespace vesk
