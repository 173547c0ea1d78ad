#pragma once

#include <climits>

namespace corvane_test {

// Makes the GL driver refuse buffers or textures while it exists, as a
// driver short of memory does: from the call after the first `allowed` ones
// of the chosen step, the call does nothing and the next glGetError answers
// the error (GL_OUT_OF_MEMORY, or another for a refusal of another kind), up
// to `limit` refusals, after which the calls go through again. A bind
// counts only for a name that names no buffer yet, where drivers make the
// buffer object; binds of buffers that exist go through. A texture's step
// is the upload of one level of a 2-D or cube texture.
//
// Needs a current context. One at a time, and not beside a GLCallRecorder.
class DriverRefusal
{
public:
    enum Step { STEP_BIND, STEP_ALLOCATE, STEP_MAP, STEP_TEXTURE };
    static constexpr unsigned sOutOfMemory = 0x0505;

    explicit DriverRefusal(Step step, unsigned allowed = 0, unsigned error = sOutOfMemory,
                           unsigned limit = UINT_MAX);
    ~DriverRefusal();
    DriverRefusal(const DriverRefusal&) = delete;
    DriverRefusal& operator=(const DriverRefusal&) = delete;

    // How many calls were refused so far.
    unsigned refusals() const { return mRefusals; }

    // Whether this call of the step is refused (called by the hooks).
    bool refuse(Step step);
    // The error a refused call left for glGetError, then 0.
    unsigned takePending();

private:
    Step mStep;
    unsigned mAllowed;
    unsigned mError;
    unsigned mLimit;
    unsigned mPending = 0;
    unsigned mRefusals = 0;
};

} // namespace corvane_test
