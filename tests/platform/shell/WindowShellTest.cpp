#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "corvane/platform/shell/GraphicsWindow.h"
#include "corvane/platform/services/HTTP.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/core/StartupTimes.h"
#include "corvane/platform/shell/WindowShell.h"
#include "corvane/platform/services/WindowSystem.h"

#include "cpr/src/AddressSpace.h"
#include "cpr/src/Render.h"
#include "support/AddressSpaceLimit.h"
#include "support/FakePrograms.h"
#include "support/InstalledAddressSpace.h"
#include "support/LogRecorder.h"
#include "support/LoopbackServer.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"
#include "toolsupport/OffscreenGLWindow.h"

using corvane_test::LoopbackServer;
using vesk::GraphicsWindow;
using vesk::ShellHooks;
using vesk::WindowShell;

namespace {

char sProgram[] = "corvane";
char* sArguments[] = {sProgram, nullptr};

// Records which hooks the shell called, in order. Each test runs in a
// process of its own, so each may run a shell.
class WindowShellTest : public testing::Test
{
protected:
    ShellHooks recordingHooks()
    {
        ShellHooks hooks;
        hooks.boot = [this](int, char**) { mCalls.push_back("boot"); };
        hooks.init = [this](GraphicsWindow&) { mCalls.push_back("init"); };
        hooks.update = [this](GraphicsWindow&, const vesk::Input&) { mCalls.push_back("update"); };
        hooks.input = [this](GraphicsWindow&, const vesk::Input&) { mCalls.push_back("input"); };
        hooks.resize = [this](GraphicsWindow& window) {
            mCalls.push_back("resize " + std::to_string(window.getWidth()) + "x" +
                             std::to_string(window.getHeight()));
        };
        hooks.draw = [this](GraphicsWindow&) { mCalls.push_back("draw"); };
        hooks.close = [this](GraphicsWindow&) {
            mCalls.push_back("close");
            return true;
        };
        return hooks;
    }

    std::vector<std::string> mCalls;
};

std::string sBoxTitle;
std::string sBoxMessage;
int sBoxes = 0;

// Answers message boxes as if the user pressed their first button.
int answerBox(const SDL_MessageBoxData* data, int* buttonId)
{
    ++sBoxes;
    sBoxTitle = data->title ? data->title : "";
    sBoxMessage = data->message ? data->message : "";
    *buttonId = data->buttons[0].buttonid;
    return 0;
}

// An SDL timer callback (another thread): asks the window to close.
uint32_t pushClose(uint32_t interval, void* windowId)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(windowId));
    SDL_PushEvent(&event);
    return interval;
}

} // namespace

TEST_F(WindowShellTest, InitComesFirstThenUpdateAndDrawAlternateWithResizesOnNewSizes)
{
    ShellHooks hooks = recordingHooks();
    WindowShell* running = nullptr;
    int frames = 0;
    hooks.update = [&](GraphicsWindow& window, const vesk::Input&) {
        mCalls.push_back("update");
        ++frames;
        if (frames == 3)
            window.setDimensions(window.getPositionX(), window.getPositionY(), 320, 200, false);
        if (frames == 5)
            running->quit();
    };
    WindowShell shell(hooks);
    running = &shell;
    EXPECT_EQ(shell.run(1, sArguments), 0);

    const std::vector<std::string> expected = {
        "boot", "init",   "update", "resize 1280x800", "draw", "update", "draw", "update", "resize 320x200",
        "draw", "update", "draw",   "update",          "draw"};
    EXPECT_EQ(mCalls, expected);
    // The display now has the window's new size.
    EXPECT_EQ(cpr::Render::getFrameBufferRect().width, 320);
    EXPECT_EQ(cpr::Render::getFrameBufferRect().height, 200);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

struct AskedSize {
    const char* name;
    const char* asked;
    const char* firstResize;
    bool refused;
};

class WindowShellSizeTest : public WindowShellTest, public testing::WithParamInterface<AskedSize>
{
};

TEST_P(WindowShellSizeTest, TheWindowOpensAtTheSizeTheEnvironmentAsksFor)
{
    setenv("CORVANE_WINDOW_SIZE", GetParam().asked, 1);
    corvane_test::LogRecorder log;
    ShellHooks hooks = recordingHooks();
    WindowShell* running = nullptr;
    hooks.update = [&](GraphicsWindow&, const vesk::Input&) { running->quit(); };
    WindowShell shell(hooks);
    running = &shell;
    EXPECT_EQ(shell.run(1, sArguments), 0);
    ASSERT_GE(mCalls.size(), 3u);
    EXPECT_EQ(mCalls[2], GetParam().firstResize);
    EXPECT_EQ(log.contains("CORVANE_WINDOW_SIZE is not a size from 64x64 to 16384x16384; the window opens at "
                           "1280x800"),
              GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowShellSizeTest,
                         testing::Values(AskedSize{"Small", "320x200", "resize 320x200", false},
                                         AskedSize{"Limits", "64x16384", "resize 64x16384", false},
                                         AskedSize{"TooNarrow", "63x200", "resize 1280x800", true},
                                         AskedSize{"TrailingText", "320x200x1", "resize 1280x800", true},
                                         AskedSize{"OtherSeparator", "320,200", "resize 1280x800", true},
                                         AskedSize{"Empty", "", "resize 1280x800", true}),
                         [](const testing::TestParamInfo<AskedSize>& info) { return info.param.name; });

// With CORVANE_LOG_FIRST_FRAME=1 the first presented frame is logged once,
// split into the phases the program entered; without it nothing is.
class WindowShellFirstFrameTest : public WindowShellTest, public testing::WithParamInterface<bool>
{
};

TEST_P(WindowShellFirstFrameTest, TheFirstPresentedFrameIsLoggedOnceWhenAsked)
{
    if (GetParam())
        setenv("CORVANE_LOG_FIRST_FRAME", "1", 1);
    else
        unsetenv("CORVANE_LOG_FIRST_FRAME");
    vesk::StartupTimes::start();
    corvane_test::LogRecorder log;
    ShellHooks hooks = recordingHooks();
    hooks.init = [](GraphicsWindow&) {
        vesk::StartupTimes::enter(vesk::StartupTimes::PHASE_SCENE_READ);
        {
            const vesk::StartupTimes::SkyScope sky;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        vesk::StartupTimes::enter(vesk::StartupTimes::PHASE_FIRST_RENDER);
    };
    WindowShell* running = nullptr;
    int frames = 0;
    hooks.update = [&](GraphicsWindow&, const vesk::Input&) {
        if (++frames == 3)
            running->quit();
    };
    WindowShell shell(hooks);
    running = &shell;
    EXPECT_EQ(shell.run(1, sArguments), 0);

    std::vector<std::string> lines;
    for (const std::string& line : log.lines())
        if (line.rfind("first full frame ", 0) == 0)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), GetParam() ? 1u : 0u);
    if (!GetParam())
        return;
    double total = 0.0, phases[5] = {};
    ASSERT_EQ(std::sscanf(lines[0].c_str(),
                          "first full frame %lf s: process start %lf s, set-up %lf s, scene read %lf s, sky %lf s, "
                          "first render %lf s",
                          &total, &phases[0], &phases[1], &phases[2], &phases[3], &phases[4]),
              6)
        << lines[0];
    double sum = 0.0;
    for (const double phase : phases) {
        EXPECT_GE(phase, 0.0);
        sum += phase;
    }
    EXPECT_NEAR(total, sum, 0.004);
    EXPECT_GE(phases[3], 0.03);
    EXPECT_GT(phases[0], 0.0) << "the process started before main";
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, WindowShellFirstFrameTest, testing::Bool());

// SIGTERM and SIGINT ask the program to close as the window's close button
// does: the close hook is asked, and the program ends when it agrees.
class WindowShellSignalTest : public WindowShellTest, public testing::WithParamInterface<int>
{
};

TEST_P(WindowShellSignalTest, ASignalAsksToCloseAsTheCloseButtonDoes)
{
    ShellHooks hooks = recordingHooks();
    int frames = 0;
    hooks.update = [&](GraphicsWindow&, const vesk::Input&) {
        if (++frames == 2)
            std::raise(GetParam());
    };
    WindowShell shell(hooks);
    EXPECT_EQ(shell.run(1, sArguments), 0);
    EXPECT_EQ(mCalls.back(), "close");
    EXPECT_EQ(frames, 2) << "the program ends in the frame after the signal";
}

INSTANTIATE_TEST_SUITE_P(TermAndInterrupt, WindowShellSignalTest, testing::Values(SIGTERM, SIGINT));

// The question a close asks, when nobody can see it: a quit request (SIGTERM,
// SIGINT) still ends the program, so that it never runs on for good; the
// close button, whose user is there, does not. A question answered Cancel
// keeps the program running whatever asked.
enum CloseAsk { CLOSE_SIGTERM, CLOSE_SIGINT, CLOSE_BUTTON };
enum BoxAnswer { BOX_NOT_SHOWN, BOX_CANCEL };

struct QuitQuestion {
    const char* name;
    CloseAsk ask;
    BoxAnswer answer;
    bool ends;
};

class WindowShellQuitQuestionTest : public WindowShellTest, public testing::WithParamInterface<QuitQuestion>
{
protected:
    void TearDown() override { vesk::WindowSystem::setMessageBoxHandler(nullptr); }
};

int failBox(const SDL_MessageBoxData*, int*)
{
    return -1;
}

int cancelBox(const SDL_MessageBoxData*, int* buttonId)
{
    *buttonId = vesk::WindowSystem::DIALOG_RESULT_CANCEL;
    return 0;
}

TEST_P(WindowShellQuitQuestionTest, AQuitRequestWhoseQuestionCannotBeShownEndsTheProgram)
{
    const QuitQuestion& row = GetParam();
    // No zenity either.
    corvane_test::FakePrograms programs;
    vesk::WindowSystem::setMessageBoxHandler(row.answer == BOX_NOT_SHOWN ? failBox : cancelBox);
    ShellHooks hooks = recordingHooks();
    WindowShell* running = nullptr;
    int frames = 0;
    constexpr int sLastFrame = 6;
    hooks.update = [&](GraphicsWindow&, const vesk::Input&) {
        ++frames;
        if (frames == sLastFrame)
            running->quit();
        if (frames != 2)
            return;
        if (row.ask == CLOSE_BUTTON)
            pushClose(0, reinterpret_cast<void*>(uintptr_t(SDL_GetWindowID(SDL_GL_GetCurrentWindow()))));
        else
            std::raise(row.ask == CLOSE_SIGTERM ? SIGTERM : SIGINT);
    };
    int questions = 0;
    hooks.close = [&](GraphicsWindow&) {
        ++questions;
        return vesk::WindowSystem::dialogBox(vesk::WindowSystem::DIALOG_YES_NO_CANCEL, "Save the changes?", "Quit") !=
               vesk::WindowSystem::DIALOG_RESULT_CANCEL;
    };
    corvane_test::LogRecorder log;
    WindowShell shell(hooks);
    running = &shell;
    EXPECT_EQ(shell.run(1, sArguments), 0);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(frames, row.ends ? 2 : sLastFrame);
    EXPECT_EQ(log.contains("the question before quitting could not be shown; the quit request ends the program"),
              row.ends);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowShellQuitQuestionTest,
    testing::Values(QuitQuestion{"TermNotShown", CLOSE_SIGTERM, BOX_NOT_SHOWN, true},
                    QuitQuestion{"InterruptNotShown", CLOSE_SIGINT, BOX_NOT_SHOWN, true},
                    QuitQuestion{"TermCancelled", CLOSE_SIGTERM, BOX_CANCEL, false},
                    QuitQuestion{"ButtonNotShown", CLOSE_BUTTON, BOX_NOT_SHOWN, false}),
    [](const testing::TestParamInfo<QuitQuestion>& info) { return std::string(info.param.name); });

// Two taps of one key waiting before a frame: the first press is read by an
// input pass, the second by the frame's update.
TEST_F(WindowShellTest, TwoTapsOfAKeyBeforeAFrameReachTheProgramAsTwoPresses)
{
    ShellHooks hooks = recordingHooks();
    WindowShell* running = nullptr;
    std::vector<std::string> presses;
    auto note = [&](const char* hook, const vesk::Input& input) {
        if (input.keys[vesk::Input::KEY_A].pressed)
            presses.push_back(hook);
    };
    hooks.input = [&](GraphicsWindow&, const vesk::Input& input) { note("input", input); };
    int frames = 0;
    hooks.update = [&](GraphicsWindow&, const vesk::Input& input) {
        note("update", input);
        if (++frames == 3)
            running->quit();
        if (frames != 1)
            return;
        for (int i = 0; i < 4; ++i) {
            SDL_Event event = {};
            event.type = i % 2 == 0 ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            event.key.keysym.sym = SDLK_a;
            event.key.keysym.scancode = SDL_SCANCODE_A;
            SDL_PushEvent(&event);
        }
    };
    WindowShell shell(hooks);
    running = &shell;
    EXPECT_EQ(shell.run(1, sArguments), 0);
    const std::vector<std::string> expected = {"input", "update"};
    EXPECT_EQ(presses, expected);
}

TEST_F(WindowShellTest, AWindowThatIsNotKeyOnlyMovesTransfersOn)
{
    // The offscreen driver never gives focus.
    setenv("CORVANE_ALWAYS_KEY", "0", 1);
    // The client closes the connection once it has read the whole answer,
    // which only the frame loop's turns make it do.
    std::atomic<bool> answerRead{false};
    LoopbackServer server([&](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
        answerRead = connection.waitForClose();
    });
    vesk::SmartReference<vesk::HTTP::Request> request;
    SDL_TimerID closer = 0;
    ShellHooks hooks = recordingHooks();
    // The window is asked to close every few milliseconds; it closes once
    // the answer is read, or after ten seconds.
    hooks.init = [&](GraphicsWindow&) {
        mCalls.push_back("init");
        request = vesk::HTTP::get("127.0.0.1", "/", server.port());
        const uintptr_t windowId = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        closer = SDL_AddTimer(5, pushClose, reinterpret_cast<void*>(windowId));
    };
    int asked = 0;
    hooks.close = [&](GraphicsWindow&) { return answerRead || ++asked > 2000; };
    WindowShell shell(hooks);
    EXPECT_EQ(shell.run(1, sArguments), 0);
    SDL_RemoveTimer(closer);
    EXPECT_TRUE(answerRead);
    const vesk::SmartReference<vesk::HTTP::Result> result = vesk::HTTP::finish(request);
    ASSERT_TRUE(result);
    EXPECT_STREQ(result->data, "hello");
    const std::vector<std::string> expected = {"boot", "init"};
    EXPECT_EQ(mCalls, expected);
}

TEST_F(WindowShellTest, WithoutADisplayItEndsAtOnceSayingWhy)
{
    // Neither an X server nor a Wayland compositor: SDL would fall back to a
    // driver that shows nothing.
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
        unsetenv(name);
    ShellHooks hooks = recordingHooks();
    WindowShell* running = nullptr;
    hooks.update = [&](GraphicsWindow&, const vesk::Input&) {
        mCalls.push_back("update");
        running->quit();
    };
    WindowShell shell(hooks);
    running = &shell;
    testing::internal::CaptureStderr();
    EXPECT_NE(shell.run(1, sArguments), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Veskarin Corvane cannot open its window"), std::string::npos) << said;
    const std::vector<std::string> expected = {"boot"};
    EXPECT_EQ(mCalls, expected);
}

TEST_F(WindowShellTest, WithoutOpenGLItSaysSoInABoxAndEnds)
{
    // A driver without a GL library to load cannot make any context.
    setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so.1", 1);
    setenv("SDL_VIDEO_GL_DRIVER", "/nonexistent/libGL.so.1", 1);
    vesk::WindowSystem::setMessageBoxHandler(answerBox);
    WindowShell shell(recordingHooks());
    EXPECT_EQ(shell.run(1, sArguments), 1);
    vesk::WindowSystem::setMessageBoxHandler(nullptr);
    EXPECT_EQ(sBoxes, 1);
    EXPECT_EQ(sBoxTitle, "Graphics Initialization Failed");
    EXPECT_EQ(sBoxMessage, "Veskarin Corvane could not initialize OpenGL. Please make sure your computer meets \n"
                           "the minimum system requirements.");
    const std::vector<std::string> expected = {"boot"};
    EXPECT_EQ(mCalls, expected);
}

// A start the address-space limit leaves too little room for says why in
// its box (its text is GLDriverRoom's), and where no box can be shown,
// on standard error as well as in the log.
TEST_F(WindowShellTest, AStartRefusedForMemorySaysSoWhereverItCan)
{
    // The driver loaded for good by a context of the test's own: the
    // shell's window loads it without a context, and unloaded with that
    // window, what it keeps for the process would show as a leak of no
    // module.
    vesk::OffscreenGLWindow resident;
    ASSERT_TRUE(resident.open(16, 16)) << resident.getError();
    const corvane_test::TempFolder folder;
    const std::string statm = folder.file("statm");
    const corvane_test::AddressSpaceLimit limit(uint64_t(4) << 30);
    const corvane_test::InstalledAddressSpace installed(statm.c_str());
    // 411 MiB left: 2 threads' context and the interface need 412.
    corvane_test::InstalledAddressSpace::leaveRoom(statm, limit.limit(),
                                                   int64_t(411) * (1 << 20) - int64_t(cpr::AddressSpace::sDriverReserve));
    setenv("LP_NUM_THREADS", "2", 1);
    // The box is asked for and cannot be shown; no zenity either.
    corvane_test::FakePrograms programs;
    vesk::WindowSystem::setMessageBoxHandler([](const SDL_MessageBoxData* data, int* buttonId) {
        answerBox(data, buttonId);
        return -1;
    });
    corvane_test::LogRecorder log;
    WindowShell shell(recordingHooks());
    testing::internal::CaptureStderr();
    EXPECT_EQ(shell.run(1, sArguments), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    vesk::WindowSystem::setMessageBoxHandler(nullptr);
    EXPECT_TRUE(log.contains("OpenGL 3.2 is not available: out of memory, 411 MiB of address space left where the "
                             "driver needs 300 MiB with 2 threads and the program 112 MiB more"));
    const std::string message =
        "Veskarin Corvane could not start OpenGL: memory is short. The address-space limit leaves 411 MiB, where "
        "OpenGL with 2 driver threads and the program need 412 MiB. Raise the limit (ulimit -v) by 1 MiB or more, "
        "or set fewer driver threads: with LP_NUM_THREADS=1 it needs 396 MiB.";
    EXPECT_EQ(sBoxTitle, "Graphics Initialization Failed");
    EXPECT_EQ(corvane_test::withoutLineFeeds(sBoxMessage), message);
    EXPECT_NE(said.find("Graphics Initialization Failed: " + message + "\n"), std::string::npos) << said;
    EXPECT_EQ(mCalls, std::vector<std::string>{"boot"});
}
