#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corvane/platform/shell/EventTranslator.h"
#include "corvane/platform/shell/GLDriverRoom.h"
#include "corvane/platform/shell/GraphicsWindowSDL.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/shell/ShellHooks.h"

namespace vesk {

class FrameDeadline;

// The thin layer between the window system and the program: it owns the
// start of the process, the one application window with its OpenGL 3.2
// context, the sixty-a-second frame loop and the translation of events into
// the frame's input record, and drives the application through its hooks.
//
// A frame: the events that arrived until the frame is due are written into
// the input record one by one. An event that the record cannot take without
// merging it with, or putting it before, what the record holds first has the
// record read by the application's input hook (an input pass: finalise,
// read, prepare), so nothing typed or clicked in a slow frame is lost or
// reordered. The frame step runs the frame tasks (FrameTasks: the HTTP
// transfers, once one has started) and, while the window is key, finalises
// the input, updates the application (which reads the last record) and
// prepares the input for the next frame; the draw step,
// while the window is key, first resizes the display when the drawable's
// size changed, then has the application draw and presents the picture. An
// inactive window keeps its last picture and costs nothing.
//
// Everything runs on the main thread. There is no orderly shutdown: when the
// loop ends the window and its context stay until the process exits.
class WindowShell
{
public:
    explicit WindowShell(ShellHooks hooks);
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // The program's life: working folder, boot, window, context, render
    // device, init, then frames until the loop ends. The exit status: 0 when
    // the loop ended, 1 without a data folder (after a box that names where
    // it looked), without a display or without OpenGL 3.2. Runs once per
    // process.
    int run(int argc, char** argv);
    // Ends the loop once the current step is over.
    void quit();

private:
    static constexpr int INITIAL_WIDTH = 1280;
    static constexpr int INITIAL_HEIGHT = 800;
    // The sizes CORVANE_WINDOW_SIZE may ask for, in points, each way.
    static constexpr int MIN_ASKED_SIZE = 64;
    static constexpr int MAX_ASKED_SIZE = 16384;

    static bool reachedDisplay();
    // The window's first size: 1280 x 800, or what CORVANE_WINDOW_SIZE asks
    // for ("1280x720": benchmarks and pictures of a fixed size), with a log
    // line when it asks for what cannot be.
    static void initialSize(int& width, int& height);
    bool openWindow();
    // The box that says why OpenGL did not start (and standard error as
    // well, where no box can be shown), and the exit status.
    int failGraphics();
    static int failData(const std::vector<std::string>& searched);
    void createDevice();
    void loop();
    void waitForFrame(const FrameDeadline& deadline);
    void handleEvent(SDL_Event& event);
    // Reads the record before an event that it cannot take.
    void inputPass();
    void frameStep();
    void readInput(const std::function<void(GraphicsWindow&, const Input&)>& reader);
    void drawStep();
    EventTranslator::Frame translationFrame() const;
    static double now();

    ShellHooks mHooks;
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    // Why the context was refused before the driver was asked, when that
    // was for memory.
    GLDriverRoom::Shortage mShortage;
    uint64_t mSystemWindow = 0;
    std::unique_ptr<GraphicsWindowSDL> mGraphicsWindow;
    Input mInput;
    EventTranslator mTranslator;
    // The drawable's size in pixels as the last draw saw it: zero at first,
    // so the first draw resizes.
    int mViewWidth = 0;
    int mViewHeight = 0;
    bool mQuit = false;
};

} // namespace vesk
