#include "corvane/platform/shell/WindowShell.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "corvane/platform/shell/ErrorCatcher.h"
#include "corvane/platform/shell/FrameDeadline.h"
#include "corvane/platform/shell/GLContextAttributes.h"
#include "corvane/platform/shell/GLDriverRoom.h"
#include "corvane/platform/core/FrameTasks.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/StartupTimes.h"
#include "corvane/platform/core/StringParse.h"
#include "corvane/platform/services/ModalScope.h"
#include "corvane/platform/services/SystemWindow.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/platform/shell/WorkingFolder.h"
#include "corvane/platform/shell/ShellDevice.h"
#include "cpr/src/DriverWork.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/Render.h"

namespace vesk {

WindowShell::WindowShell(ShellHooks hooks)
    : mHooks(std::move(hooks)), mTranslator(SDL_GetGlobalMouseState, [this](Input&) { inputPass(); })
{
}

WindowShell::~WindowShell()
{
    ModalScope::setInput(nullptr);
}

int WindowShell::run(int argc, char** argv)
{
    std::vector<std::string> searched;
    const bool dataFound = WorkingFolder::settle(searched);
    mHooks.boot(argc, argv);
    if (!dataFound)
        return failData(searched);
    // SDL's own handlers turn SIGTERM and SIGINT (Ctrl+C in a terminal) into
    // a quit event, which asks the program to close as the window's close
    // button does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    // The close button asks once, through the window's own close event; SDL
    // would follow it with a quit event and ask again.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Veskarin Corvane cannot open its window: %s\n", SDL_GetError());
        return 1;
    }
    if (!reachedDisplay()) {
        std::fprintf(stderr, "Veskarin Corvane cannot open its window: no display\n");
        return 1;
    }
    // The window system's own events tell a quick second press of a key
    // from an auto-repeat (EventTranslator).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    if (!openWindow())
        return failGraphics();
    mSystemWindow = SystemWindow::x11Window(mWindow);
    mGraphicsWindow = std::make_unique<GraphicsWindowSDL>(mWindow);
    // Modal boxes and panels release what was held when they went up.
    ModalScope::setInput(&mInput);
    createDevice();
    mHooks.init(*mGraphicsWindow);
    loop();
    return 0;
}

void WindowShell::quit()
{
    mQuit = true;
}

bool WindowShell::reachedDisplay()
{
    // With no display SDL falls back to a driver that shows nothing, and
    // the program would run unseen; such a driver counts only when asked for
    // by name (tests, SDL_VIDEODRIVER=offscreen).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && std::strstr(asked, driver);
}

void WindowShell::initialSize(int& width, int& height)
{
    width = INITIAL_WIDTH;
    height = INITIAL_HEIGHT;
    const char* asked = std::getenv("CORVANE_WINDOW_SIZE");
    if (!asked)
        return;
    StringParse text(asked);
    int askedWidth = 0;
    int askedHeight = 0;
    char by = 0;
    text >> askedWidth >> by >> askedHeight;
    const bool whole = text && text.skipSpace(true) == 0;
    if (!whole || by != 'x' || askedWidth < MIN_ASKED_SIZE || askedWidth > MAX_ASKED_SIZE ||
        askedHeight < MIN_ASKED_SIZE || askedHeight > MAX_ASKED_SIZE) {
        Log::error("CORVANE_WINDOW_SIZE is not a size from %ix%i to %ix%i; the window opens at %ix%i",
                   MIN_ASKED_SIZE, MIN_ASKED_SIZE, MAX_ASKED_SIZE, MAX_ASKED_SIZE, width, height);
        return;
    }
    width = askedWidth;
    height = askedHeight;
}

bool WindowShell::openWindow()
{
    GLContextAttributes::request();
    // The driver's threads get their share of the room left once the
    // interface has its own.
    GLDriverRoom::settle(GLDriverRoom::sInterfaceRoom);
    int width = 0;
    int height = 0;
    initialSize(width, height);
    mWindow = SDL_CreateWindow("Veskarin Corvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!mWindow)
        return false;
    // A window whose interface the room cannot carry would stay black at
    // every frame: the program does not start, as without the driver's room.
    mContext = GLDriverRoom::createContext(mWindow, GLDriverRoom::sInterfaceRoom, &mShortage);
    if (!mContext)
        return false;
    return SDL_GL_MakeCurrent(mWindow, mContext) == 0;
}

int WindowShell::failGraphics()
{
    Log::error("OpenGL 3.2 is not available: %s", SDL_GetError());
    if (mContext)
        SDL_GL_DeleteContext(mContext);
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    mContext = nullptr;
    mWindow = nullptr;
    const std::string message = mShortage.isShort() ? mShortage.message()
                                                    : "Veskarin Corvane could not initialize OpenGL. Please make sure "
                                                      "your computer meets the minimum system requirements.";
    const char* title = "Graphics Initialization Failed";
    const uint32_t unshown = WindowSystem::unshownBoxes();
    WindowSystem::dialogBox(WindowSystem::DIALOG_OK, message.c_str(), title);
    // Under a limit this tight the box's own program may not start either.
    if (WindowSystem::unshownBoxes() != unshown)
        std::fprintf(stderr, "%s: %s\n", title, message.c_str());
    return 1;
}

int WindowShell::failData(const std::vector<std::string>& searched)
{
    std::string folders;
    for (const std::string& folder : searched)
        folders += "\n" + folder;
    Log::error("No data folder in any of:%s", folders.c_str());
    const std::string message = "Veskarin Corvane cannot find its \"data\" folder, which holds its shaders and "
                                "interface. It looked in:" +
        folders;
    WindowSystem::dialogBox(WindowSystem::DIALOG_OK, message.c_str(), "Data Folder Not Found");
    return 1;
}

void WindowShell::createDevice()
{
    // Before anything of the device runs, so that every report is logged.
    cpr::ErrorCallback::setInstance(&sErrorCallback);
    // A device that fails reports through the sink; the program goes on.
    ShellDevice::create();
}

void WindowShell::loop()
{
    FrameDeadline deadline(now());
    while (!mQuit) {
        waitForFrame(deadline);
        if (mQuit)
            break;
        frameStep();
        drawStep();
        deadline.advance(now());
    }
}

void WindowShell::waitForFrame(const FrameDeadline& deadline)
{
    SDL_Event event;
    for (int wait = deadline.millisecondsLeft(now()); wait > 0 && !mQuit;
         wait = deadline.millisecondsLeft(now())) {
        if (SDL_WaitEventTimeout(&event, wait))
            handleEvent(event);
    }
    while (!mQuit && SDL_PollEvent(&event))
        handleEvent(event);
}

void WindowShell::handleEvent(SDL_Event& event)
{
    const bool close = mTranslator.translate(event, translationFrame(), mInput);
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT)
        SDL_free(event.drop.file);
    if (!close)
        return;
    const uint32_t unshown = WindowSystem::unshownBoxes();
    if (!mHooks.close || mHooks.close(*mGraphicsWindow)) {
        quit();
        return;
    }
    // A quit request (SIGTERM, SIGINT) whose question nobody could see still
    // ends the program: refused, it would keep it running for good, to be
    // killed without a chance to end cleanly.
    if (event.type == SDL_QUIT && WindowSystem::unshownBoxes() != unshown) {
        Log::error("the question before quitting could not be shown; the quit request ends the program");
        quit();
    }
}

void WindowShell::inputPass()
{
    // Like the frame step, only a key window reads its input.
    if (!mGraphicsWindow->isKey())
        return;
    readInput(mHooks.input);
}

void WindowShell::frameStep()
{
    FrameTasks::run();
    if (!mGraphicsWindow->updateKey())
        return;
    readInput(mHooks.update);
}

void WindowShell::readInput(const std::function<void(GraphicsWindow&, const Input&)>& reader)
{
    SDL_GL_MakeCurrent(mWindow, mContext);
    mInput.finalize();
    reader(*mGraphicsWindow, mInput);
    mInput.prepare();
}

void WindowShell::drawStep()
{
    if (!mGraphicsWindow->isKey())
        return;
    SDL_GL_MakeCurrent(mWindow, mContext);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(mWindow, &width, &height);
    if (width != mViewWidth || height != mViewHeight) {
        mViewWidth = width;
        mViewHeight = height;
        // The only GL call outside the render device: the device reads the
        // display's new size from the viewport.
        glViewport(0, 0, width, height);
        cpr::Render::resize(ShellDevice::display());
        mHooks.resize(*mGraphicsWindow);
    }
    // The frame's draws and its presenting are the driver's step; the
    // program's own growth (imports, copies, undo states) comes between.
    const cpr::DriverWork work;
    mHooks.draw(*mGraphicsWindow);
    SDL_GL_SwapWindow(mWindow);
    StartupTimes::framePresented();
}

EventTranslator::Frame WindowShell::translationFrame() const
{
    EventTranslator::Frame frame;
    frame.windowId = SDL_GetWindowID(mWindow);
    frame.systemWindow = mSystemWindow;
    SDL_GetWindowPosition(mWindow, &frame.x, &frame.y);
    SDL_GetWindowSize(mWindow, nullptr, &frame.height);
    return frame;
}

double WindowShell::now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace vesk
