/*
 * Redirects libepoxy's function pointers for every entry in kWatched to per-function Hook
 * trampolines. Each trampoline formats its call, appends it to the one live recorder, and forwards
 * the call to the driver. The constructor installs every hook, and the destructor puts epoxy's
 * pointers back. sActive links the static hooks to the live recorder, and record drops calls when
 * it is null.
 */
#include "support/GLCallRecorder.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace corvane_test {

namespace {

// This is the recorder the hooks write to. It is null while none is live.
GLCallRecorder* sActive = nullptr;

// One watched entry point: Slot is epoxy's pointer for it.
template <auto* Slot, typename Function = std::remove_pointer_t<decltype(Slot)>>
struct Hook;

// Each watched slot instantiates its own Hook, so every entry point has separate static name and
// pointers.
template <auto* Slot, typename Result, typename... Arguments>
struct Hook<Slot, Result (*)(Arguments...)>
{
    using Function = Result (*)(Arguments...);

    static inline const char* sName = nullptr;
    static inline Function sDriver = nullptr;
    static inline Function sEpoxy = nullptr;

    static Result call(Arguments... arguments)
    {
        // The call is recorded before it is forwarded, so it is recorded even if the driver then
        // raises a GL error.
        GLCallRecorder::record(GLCallRecorder::format(sName, arguments...));
        return sDriver(arguments...);
    }

    static void install(const char* name)
    {
        sName = name;
        sDriver = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
        if (!sDriver) {
            ADD_FAILURE() << "the driver has no " << name;
            // The slot is left untouched here, so that function still works but goes unrecorded,
            // and remove skips it because sEpoxy stays null.
            return;
        }
        // Epoxy's pointer is saved before the slot is overwritten, so remove can restore it.
        sEpoxy = *Slot;
        *Slot = &call;
    }

    static void remove()
    {
        // Only a hook that installed restores its slot. Clearing sEpoxy makes a second remove do
        // nothing.
        if (sEpoxy)
            *Slot = sEpoxy;
        sEpoxy = nullptr;
    }
};

struct Watched
{
    void (*install)(const char* name);
    void (*remove)();
    const char* name;
};

// Pairs the hook on epoxy's epoxy_<name> pointer with the GL name as text. The hook records calls
// under that text and looks up the driver's entry point with it.
#define CORVANE_WATCH(name) {&Hook<&epoxy_##name>::install, &Hook<&epoxy_##name>::remove, #name}

const Watched kWatched[] = {
    CORVANE_WATCH(glEnable),
    CORVANE_WATCH(glDisable),
    CORVANE_WATCH(glBlendFuncSeparate),
    CORVANE_WATCH(glBlendEquationSeparate),
    CORVANE_WATCH(glColorMask),
    CORVANE_WATCH(glBlendColor),
    CORVANE_WATCH(glPolygonOffset),
    CORVANE_WATCH(glPolygonMode),
    CORVANE_WATCH(glFrontFace),
    CORVANE_WATCH(glDepthMask),
    CORVANE_WATCH(glDepthFunc),
    CORVANE_WATCH(glStencilOpSeparate),
    CORVANE_WATCH(glStencilFuncSeparate),
    CORVANE_WATCH(glStencilMask),
    CORVANE_WATCH(glClearColor),
    CORVANE_WATCH(glClear),
    CORVANE_WATCH(glScissor),
    CORVANE_WATCH(glViewport),
    CORVANE_WATCH(glBindFramebuffer),
    CORVANE_WATCH(glDrawBuffer),
    CORVANE_WATCH(glDrawBuffers),
    CORVANE_WATCH(glReadBuffer),
    CORVANE_WATCH(glReadPixels),
    CORVANE_WATCH(glPixelStorei),
    CORVANE_WATCH(glCreateShader),
    CORVANE_WATCH(glDeleteShader),
    CORVANE_WATCH(glLinkProgram),
    CORVANE_WATCH(glUseProgram),
    CORVANE_WATCH(glUniform1f),
    CORVANE_WATCH(glUniform2fv),
    CORVANE_WATCH(glUniform3fv),
    CORVANE_WATCH(glUniform4fv),
    CORVANE_WATCH(glUniformMatrix4fv),
    CORVANE_WATCH(glBindBuffer),
    CORVANE_WATCH(glGenBuffers),
    CORVANE_WATCH(glBufferData),
    CORVANE_WATCH(glGenVertexArrays),
    CORVANE_WATCH(glBindVertexArray),
    CORVANE_WATCH(glDrawArrays),
    CORVANE_WATCH(glDrawElements),
    CORVANE_WATCH(glFinish),
    CORVANE_WATCH(glActiveTexture),
    CORVANE_WATCH(glBindTexture),
    CORVANE_WATCH(glUniform1i),
    CORVANE_WATCH(glTexImage2D),
    CORVANE_WATCH(glCompressedTexImage2D),
    CORVANE_WATCH(glGenTextures),
    CORVANE_WATCH(glGenRenderbuffers),
};

#undef CORVANE_WATCH

} // namespace

GLCallRecorder::GLCallRecorder()
{
    if (sActive) {
        // The second recorder installs nothing. Its destructor then finds sActive is not itself
        // and leaves the first recorder's hooks in place.
        ADD_FAILURE() << "only one GLCallRecorder at a time";
        return;
    }
    sActive = this;
    for (const Watched& watched : kWatched)
        watched.install(watched.name);
}

GLCallRecorder::~GLCallRecorder()
{
    if (sActive != this)
        return;
    for (const Watched& watched : kWatched)
        watched.remove();
    sActive = nullptr;
}

size_t GLCallRecorder::count(const std::string& name) const
{
    // The "(" keeps a name from matching longer names. Counting glUniform1f looks for
    // "glUniform1f(", so glUniform1fv calls are not counted.
    const std::string prefix = name + "(";
    return size_t(std::count_if(mCalls.begin(), mCalls.end(),
                                [&](const std::string& call) { return call.compare(0, prefix.size(), prefix) == 0; }));
}

void GLCallRecorder::record(std::string call)
{
    // A call arriving with no live recorder is dropped.
    if (sActive)
        sActive->mCalls.push_back(std::move(call));
}

std::string GLCallRecorder::describeFloat(double value)
{
    char text[32];
    // %g keeps six significant digits, so 0.5 gives "0.5" and 0.0000001 gives "1e-07".
    snprintf(text, sizeof(text), "%g", value);
    return text;
}

} // namespace corvane_test
