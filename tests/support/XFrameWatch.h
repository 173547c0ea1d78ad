#pragma once

#include <string>

#include "support/MakerProcess.h"

// Xlib's display, kept out of this header with its macros.
struct _XDisplay;

namespace corvane_test {

// Counts the frames one window of the X display named by DISPLAY presents,
// through the server's damage reports: a frame is a report that reaches the
// window's bottom row (a program presents its whole back buffer, top to
// bottom, at each swap). It lets a test know that a program has taken in
// what was sent to it without a visible sign: a frame that begins after the
// input arrived has read it, and one that follows a frame presented after
// the input was sent began after it.
class XFrameWatch
{
public:
    XFrameWatch() = default;
    ~XFrameWatch();
    XFrameWatch(const XFrameWatch&) = delete;
    XFrameWatch& operator=(const XFrameWatch&) = delete;

    // Watches the window (its id as xdotool prints it), dropping any window
    // watched before; false when the display, its damage reports or the
    // window are missing.
    bool watch(const std::string& window);
    // Starts a count of the frames the window presents after everything
    // sent to the display so far; false when nothing is watched.
    bool startCount();
    // The whole frames among the reports that have arrived since the count
    // started or the last call.
    int takeFrames();

private:
    void close();

    const MakerProcess mMaker;
    _XDisplay* mDisplay = nullptr;
    int mEventBase = 0;
};

} // namespace corvane_test
