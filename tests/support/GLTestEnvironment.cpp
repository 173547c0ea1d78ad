/*
 * Keeps one static State per process. acquire makes the offscreen window and render device once,
 * and records whether that worked, why not, and the view and scissor rectangles the device started
 * with. startCase restores those rectangles and clears bindings before each case. Later calls to
 * acquire return the first result without trying again.
 */
#include "support/GLTestEnvironment.h"

#include <epoxy/gl.h>

#include "corvane/platform/shell/ShellDevice.h"
#include "cpr/src/Render.h"
#include "cpr/src/TextureUnits.h"
#include "toolsupport/OffscreenGLWindow.h"
#include "support/ErrorRecorder.h"

namespace corvane_test {

namespace {

struct State
{
    bool tried = false;
    bool ready = false;
    std::string failure;
    // Never destroyed: the context lives until the process exits.
    vesk::OffscreenGLWindow* window = nullptr;
    // The target rectangles of the device as created.
    cpr::Rect view;
    cpr::Rect scissor;
};

State& state()
{
    static State sState;
    return sState;
}

// Creates the device as the shell does; an empty text on success.
std::string createDevice()
{
    glViewport(0, 0, GLTestEnvironment::sWidth, GLTestEnvironment::sHeight);
    // An error reported while the device is created counts as a failure even when create and
    // resize return true.
    ErrorRecorder recorder;
    if (!vesk::ShellDevice::create() || !cpr::Render::resize(vesk::ShellDevice::display()))
        return "the render device was not created";
    if (!recorder.reports().empty())
        return "creating the render device reported \"" + recorder.reports().front().message + "\"";
    // Reading the error also clears it, so a creation error is reported here rather than in the
    // first test's TearDown.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        return "creating the render device raised GL error " + std::to_string(error);
    return "";
}

} // namespace

bool GLTestEnvironment::acquire()
{
    State& current = state();
    if (current.tried)
        return current.ready;
    // This is set before the attempt, so a failure is not retried and every later test gets the
    // same failure text.
    current.tried = true;
    // The window is made with new and never deleted. It is kept even when opening fails.
    current.window = new vesk::OffscreenGLWindow();
    if (!current.window->open(sWidth, sHeight)) {
        current.failure =
            "no OpenGL 3.2 core context under the offscreen video driver (" + current.window->getError() + ")";
        return false;
    }
    current.failure = createDevice();
    current.ready = current.failure.empty();
    // The rectangles are read even after a failed creation. startCase uses them only when ready.
    current.view = cpr::Render::getViewRect();
    current.scissor = cpr::Render::getScissorRect();
    return current.ready;
}

void GLTestEnvironment::startCase()
{
    const State& current = state();
    // Without a device there is no state to reset. SetUp has already failed the test in that case.
    if (!current.ready)
        return;
    cpr::Render::setFrameBuffer(nullptr);
    cpr::Render::setViewRect(current.view);
    cpr::Render::setScissorRect(current.scissor);
    cpr::Render::setShader(nullptr);
    cpr::Render::setVertexLayout(nullptr);
    for (uint32_t unit = 0; unit < cpr::TextureUnits::sCount; ++unit)
        cpr::Render::bindTexture(unit, nullptr, -1);
    cpr::Render::setBlendState(nullptr);
}

const std::string& GLTestEnvironment::failure()
{
    return state().failure;
}

SDL_Window* GLTestEnvironment::window()
{
    return state().window ? state().window->getWindow() : nullptr;
}

bool GLTestEnvironment::deviceCreated()
{
    return state().tried && state().ready;
}

} // namespace corvane_test
