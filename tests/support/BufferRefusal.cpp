/*
 * Lets a test make one GL buffer step fail on purpose. While an instance is active, epoxy's
 * pointers for glBindBuffer, glBufferData, glMapBufferRange and glGetError point at the wrappers
 * below. For the chosen step, a wrapper passes mAllowed calls on to the driver and then refuses up
 * to mLimit calls. Each refusal stores mError, which the wrapped glGetError reports ahead of the
 * driver's own errors. The destructor puts epoxy's pointers back.
 */
#include "support/BufferRefusal.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace corvane_test {

namespace {

// The wrappers dereference this without checking; they are installed only while it is set.
BufferRefusal* sActive = nullptr;

// The driver's own entry points, taken from SDL (epoxy's pointer may still
// be its resolver, which would write over ours), and epoxy's, put back when
// the refusal goes.
struct EntryPoints
{
    PFNGLBINDBUFFERPROC bindBuffer;
    PFNGLBUFFERDATAPROC bufferData;
    PFNGLMAPBUFFERRANGEPROC mapBufferRange;
    PFNGLGETERRORPROC getError;
};

EntryPoints sDriver = {};
EntryPoints sEpoxy = {};
PFNGLISBUFFERPROC sIsBuffer = nullptr;

template <typename Function>
Function driverEntry(const char* name)
{
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

void GLAPIENTRY bindBuffer(GLenum target, GLuint name)
{
    // Only a bind of a nonzero name that the driver does not know as a buffer can be refused;
    // binding 0 or an existing buffer always reaches the driver.
    if (name != 0 && !sIsBuffer(name) && sActive->refuse(BufferRefusal::STEP_BIND))
        return;
    sDriver.bindBuffer(target, name);
}

void GLAPIENTRY bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    if (!sActive->refuse(BufferRefusal::STEP_ALLOCATE))
        sDriver.bufferData(target, size, data, usage);
}

void* GLAPIENTRY mapBufferRange(GLenum target, GLintptr offset, GLsizeiptr size, GLbitfield access)
{
    // A refused map returns null, as the driver does when mapping fails.
    return sActive->refuse(BufferRefusal::STEP_MAP) ? nullptr : sDriver.mapBufferRange(target, offset, size, access);
}

GLenum GLAPIENTRY getError()
{
    const GLenum pending = sActive->takePending();
    // The stored error is reported once, because takePending clears it. The driver's own error
    // waits for the next call.
    return pending != GL_NO_ERROR ? pending : sDriver.getError();
}

} // namespace

BufferRefusal::BufferRefusal(Step step, unsigned allowed, unsigned error, unsigned limit)
    : mStep(step), mAllowed(allowed), mError(error), mLimit(limit)
{
    // A second instance installs nothing, and its destructor finds sActive != this and returns
    // without restoring anything.
    if (sActive) {
        ADD_FAILURE() << "only one BufferRefusal at a time";
        return;
    }
    sDriver = {driverEntry<PFNGLBINDBUFFERPROC>("glBindBuffer"), driverEntry<PFNGLBUFFERDATAPROC>("glBufferData"),
               driverEntry<PFNGLMAPBUFFERRANGEPROC>("glMapBufferRange"), driverEntry<PFNGLGETERRORPROC>("glGetError")};
    sIsBuffer = driverEntry<PFNGLISBUFFERPROC>("glIsBuffer");
    // If any entry point is missing, epoxy's pointers are left untouched.
    if (!sDriver.bindBuffer || !sDriver.bufferData || !sDriver.mapBufferRange || !sDriver.getError || !sIsBuffer) {
        ADD_FAILURE() << "the driver lacks a buffer entry point";
        return;
    }
    sActive = this;
    sEpoxy = {epoxy_glBindBuffer, epoxy_glBufferData, epoxy_glMapBufferRange, epoxy_glGetError};
    epoxy_glBindBuffer = &bindBuffer;
    epoxy_glBufferData = &bufferData;
    epoxy_glMapBufferRange = &mapBufferRange;
    epoxy_glGetError = &getError;
}

BufferRefusal::~BufferRefusal()
{
    if (sActive != this)
        return;
    epoxy_glBindBuffer = sEpoxy.bindBuffer;
    epoxy_glBufferData = sEpoxy.bufferData;
    epoxy_glMapBufferRange = sEpoxy.mapBufferRange;
    epoxy_glGetError = sEpoxy.getError;
    sActive = nullptr;
}

bool BufferRefusal::refuse(Step step)
{
    // Example with mAllowed 2 and mLimit 1: the first two calls of the step pass, the third is
    // refused, and every later call passes because mRefusals has reached mLimit.
    if (step != mStep || mRefusals == mLimit)
        return false;
    if (mAllowed > 0) {
        --mAllowed;
        return false;
    }
    // A later refusal overwrites an error that has not been read, so only the latest one is
    // reported.
    mPending = mError;
    ++mRefusals;
    return true;
}

unsigned BufferRefusal::takePending()
{
    const unsigned pending = mPending;
    mPending = 0;
    return pending;
}

} // namespace corvane_test
