// Boxes over a window of the X window system: run under a virtual X server
// with SDL's X11 driver (tests/platform/CMakeLists.txt), never by the suite
// listing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "corvane/platform/services/WindowSystem.h"
#include "support/FakePrograms.h"
#include "support/GLTestEnvironment.h"
#include "support/LogRecorder.h"
#include "support/ScopedEnvironment.h"

// Last: Xlib defines plain names as macros.
#include <X11/Xlib.h>

using corvane_test::FakePrograms;
using corvane_test::GLTestEnvironment;
using corvane_test::LogRecorder;
using corvane_test::ScopedEnvironment;
using vesk::WindowSystem;

namespace {

int failBox(const SDL_MessageBoxData*, int*)
{
    return SDL_SetError("no fonts for the box");
}

// The name the X server holds for the window; empty when it holds none.
std::string serverTitle(Window window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return "";
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name)
        title = name;
    XFree(name);
    XCloseDisplay(display);
    return title;
}

} // namespace

TEST(WindowSystemUnderXvfb, ABoxShownByZenityIsTiedToTheProgramsWindow)
{
    ASSERT_TRUE(GLTestEnvironment::acquire()) << GLTestEnvironment::failure();
    ASSERT_EQ(SDL_GL_GetCurrentWindow(), GLTestEnvironment::window());
    SDL_SetWindowTitle(GLTestEnvironment::window(), "Program Window");
    WindowSystem::setMessageBoxHandler(&failBox);
    for (auto type : {WindowSystem::DIALOG_OK, WindowSystem::DIALOG_YES_NO_CANCEL}) {
        FakePrograms programs;
        programs.addRecorder("zenity", 1, "Ok\n");
        WindowSystem::dialogBox(type, "Read \"/srv/a.obj\": no model.", "Model Not Imported");
        const std::vector<std::string> arguments = programs.arguments("zenity");
        ASSERT_FALSE(arguments.empty());
        const std::string attach = "--attach=";
        ASSERT_EQ(arguments.back().rfind(attach, 0), 0u) << testing::PrintToString(arguments);
        const Window window = std::stoul(arguments.back().substr(attach.size()));
        EXPECT_EQ(serverTitle(window), "Program Window") << arguments.back();
    }
    WindowSystem::setMessageBoxHandler(nullptr);
}

TEST(WindowSystemUnderXvfb, TextTheLocaleCannotReadGoesToZenity)
{
    // SDL's X11 box draws in the program's locale and would stop the path
    // at its first character beyond ASCII.
    ASSERT_TRUE(GLTestEnvironment::acquire()) << GLTestEnvironment::failure();
    ScopedEnvironment environment;
    environment.set("LC_ALL", "C");
    FakePrograms programs;
    programs.addRecorder("zenity", 255, "", "This option is not available.\n");
    LogRecorder log;
    EXPECT_EQ(WindowSystem::dialogBox(WindowSystem::DIALOG_OK, "Read \"/home/Jos\xC3\xA9/a.obj\": no model.",
                                      "Model Not Imported"),
              -1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"could not show the message box 'Model Not Imported': the locale "
                                                    "does not read the box's UTF-8; zenity ended with status 255: "
                                                    "This option is not available."});
}
