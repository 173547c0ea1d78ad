#pragma once

namespace vesk {

// Where the program's start-up spends its time, for the start-up benchmark.
// Off unless the environment holds CORVANE_LOG_FIRST_FRAME=1; then the time
// from the process's start (as the kernel counts it, so dynamic loading
// before main counts too) to the first presented frame is logged once, in
// one line, split into phases:
//   "first full frame 1.234 s: process start 0.010 s, set-up 0.300 s,
//    scene read 0.500 s, sky 0.100 s, first render 0.324 s"
// Time always goes to the current phase: the program enters each phase in
// turn, and sky work anywhere in between is charged to the sky for as long
// as a SkyScope lives. Off, every call is one test of a flag.
class StartupTimes
{
public:
    enum Phase {
        PHASE_PROCESS_START,
        PHASE_SETUP,
        PHASE_SCENE_READ,
        PHASE_SKY,
        PHASE_FIRST_RENDER,
        PHASE_COUNT
    };

    // First thing in main: reads the switch and charges the time since the
    // process started to PHASE_PROCESS_START; the set-up phase begins.
    static void start();
    static bool enabled() { return sEnabled; }
    // Charges the time since the last change to the current phase, then
    // makes the phase current.
    static void enter(Phase phase);
    // After a frame is presented: logs the line, once.
    static void framePresented();

    // Sky work: charged to PHASE_SKY, then the phase before goes on.
    class SkyScope
    {
    public:
        SkyScope();
        ~SkyScope();
        SkyScope(const SkyScope&) = delete;
        SkyScope& operator=(const SkyScope&) = delete;

    private:
        Phase mPrevious;
    };

private:
    static double now();

    static bool sEnabled;
    static bool sLogged;
    static Phase sCurrent;
    static double sSince;
    static double sSeconds[PHASE_COUNT];
};

} // namespace vesk
