/*
 * Makes chosen GL calls fail on demand. While a DriverRefusal lives, epoxy's pointers for buffer
 * binding, buffer allocation, mapping, 2D texture upload and error queries lead to the wrappers
 * here. Each wrapper asks the active refusal whether to refuse; if not, it calls the driver's own
 * entry point, taken from SDL. A refused call skips the driver and leaves an error pending, and
 * the wrapped glGetError reports it ahead of the driver's own. Only one refusal may be active at a
 * time, and the destructor puts epoxy's pointers back.
 */
#include "support/DriverRefusal.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace corvane_test {

namespace {

// The refusal the wrappers consult. It is set only while the wrappers are installed.
DriverRefusal* sActive = nullptr;

// The driver's own entry points, taken from SDL (epoxy's pointer may still
// be its resolver, which would write over ours), and epoxy's, put back when
// the refusal goes.
struct EntryPoints
{
    PFNGLBINDBUFFERPROC bindBuffer;
    PFNGLBUFFERDATAPROC bufferData;
    PFNGLMAPBUFFERRANGEPROC mapBufferRange;
    PFNGLTEXIMAGE2DPROC texImage2D;
    PFNGLGETERRORPROC getError;
};

EntryPoints sDriver = {};
EntryPoints sEpoxy = {};
// The driver's glIsBuffer, which lets bindBuffer tell names the driver knows as buffers from names
// it does not.
PFNGLISBUFFERPROC sIsBuffer = nullptr;

template <typename Function>
Function driverEntry(const char* name)
{
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

void GLAPIENTRY bindBuffer(GLenum target, GLuint name)
{
    // Binding 0 and binding a name the driver already knows as a buffer both pass through. Only an
    // unknown name can be refused at STEP_BIND.
    if (name != 0 && !sIsBuffer(name) && sActive->refuse(DriverRefusal::STEP_BIND))
        return;
    sDriver.bindBuffer(target, name);
}

void GLAPIENTRY bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    if (!sActive->refuse(DriverRefusal::STEP_ALLOCATE))
        sDriver.bufferData(target, size, data, usage);
}

void* GLAPIENTRY mapBufferRange(GLenum target, GLintptr offset, GLsizeiptr size, GLbitfield access)
{
    // A refused map returns null, as a failed map does.
    return sActive->refuse(DriverRefusal::STEP_MAP) ? nullptr : sDriver.mapBufferRange(target, offset, size, access);
}

void GLAPIENTRY texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                           GLint border, GLenum format, GLenum type, const void* pixels)
{
    if (!sActive->refuse(DriverRefusal::STEP_TEXTURE))
        sDriver.texImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

GLenum GLAPIENTRY getError()
{
    // Taking the pending error clears it, so the next query goes to the driver.
    const GLenum pending = sActive->takePending();
    return pending != GL_NO_ERROR ? pending : sDriver.getError();
}

} // namespace

DriverRefusal::DriverRefusal(Step step, unsigned allowed, unsigned error, unsigned limit)
    : mStep(step), mAllowed(allowed), mError(error), mLimit(limit)
{
    // A second refusal fails the test and installs nothing. Its destructor then finds sActive is
    // not itself and does nothing.
    if (sActive) {
        ADD_FAILURE() << "only one DriverRefusal at a time";
        return;
    }
    sDriver = {driverEntry<PFNGLBINDBUFFERPROC>("glBindBuffer"), driverEntry<PFNGLBUFFERDATAPROC>("glBufferData"),
               driverEntry<PFNGLMAPBUFFERRANGEPROC>("glMapBufferRange"), driverEntry<PFNGLTEXIMAGE2DPROC>("glTexImage2D"),
               driverEntry<PFNGLGETERRORPROC>("glGetError")};
    sIsBuffer = driverEntry<PFNGLISBUFFERPROC>("glIsBuffer");
    // If any entry point is missing, the test fails and epoxy's pointers are left untouched.
    if (!sDriver.bindBuffer || !sDriver.bufferData || !sDriver.mapBufferRange || !sDriver.texImage2D ||
        !sDriver.getError || !sIsBuffer) {
        ADD_FAILURE() << "the driver lacks a buffer or texture entry point";
        return;
    }
    sActive = this;
    // Epoxy's current pointers are saved before they are overwritten, so the destructor can
    // restore them.
    sEpoxy = {epoxy_glBindBuffer, epoxy_glBufferData, epoxy_glMapBufferRange, epoxy_glTexImage2D, epoxy_glGetError};
    epoxy_glBindBuffer = &bindBuffer;
    epoxy_glBufferData = &bufferData;
    epoxy_glMapBufferRange = &mapBufferRange;
    epoxy_glTexImage2D = &texImage2D;
    epoxy_glGetError = &getError;
}

DriverRefusal::~DriverRefusal()
{
    if (sActive != this)
        return;
    epoxy_glBindBuffer = sEpoxy.bindBuffer;
    epoxy_glBufferData = sEpoxy.bufferData;
    epoxy_glMapBufferRange = sEpoxy.mapBufferRange;
    epoxy_glTexImage2D = sEpoxy.texImage2D;
    epoxy_glGetError = sEpoxy.getError;
    sActive = nullptr;
}

bool DriverRefusal::refuse(Step step)
{
    // Calls at other steps always pass, and once limit refusals have happened every call passes.
    // For example, with allowed 2 and limit 1, the third call at the step is refused and all later
    // calls pass.
    if (step != mStep || mRefusals == mLimit)
        return false;
    if (mAllowed > 0) {
        --mAllowed;
        return false;
    }
    // A new refusal overwrites the pending error rather than queueing it. Two refusals before a
    // glGetError report only one error.
    mPending = mError;
    ++mRefusals;
    return true;
}

unsigned DriverRefusal::takePending()
{
    const unsigned pending = mPending;
    mPending = 0;
    return pending;
}

} // namespace corvane_test
