#pragma once

namespace vesk {

// A small window with a progress bar, shown while the main thread is busy
// with one long operation; the caller deletes it when the work is done.
class ProgressWindow
{
public:
    virtual ~ProgressWindow() = default;
    // p from 0 to 1; the window shows it at once.
    virtual void setProgress(float p) = 0;
    virtual bool wasCancelled() = 0;
};

} // namespace vesk
