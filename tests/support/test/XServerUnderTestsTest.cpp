// The virtual X server a test entry starts (corvane_x_server in tests/
// CMakeLists.txt) keeps running between clients: what one client left on it
// is there for the next, however many come and go one after another, and
// none is refused. Run by its own entry under such a server, never by the
// suite listing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Last: Xlib defines plain names as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

const char* const sMark = "CORVANE_LEFT_BY_A_CLIENT";

// Sets the mark on the root window from a client that then leaves; false
// when it cannot connect.
bool leaveMark(const std::string& text)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom mark = XInternAtom(display, sMark, False);
    XChangeProperty(display, DefaultRootWindow(display), mark, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    XCloseDisplay(display);
    return true;
}

// The mark as a new client reads it; empty when it cannot connect or the
// mark is gone.
std::string readMark()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return "";
    std::string text;
    const Atom mark = XInternAtom(display, sMark, True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (mark != None &&
        XGetWindowProperty(display, DefaultRootWindow(display), mark, 0, 1024, False, XA_STRING, &type, &format,
                           &count, &left, &data) == Success &&
        data)
        text.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
    XCloseDisplay(display);
    return text;
}

} // namespace

TEST(XServerUnderTests, WhatAClientLeftStaysForTheNextClients)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (the ctest entry runs it under xvfb-run)";
    const struct
    {
        std::string text;
        int readers;
    } cases[] = {{"left for one", 1}, {"left for many", 40}};
    for (const auto& c : cases) {
        ASSERT_TRUE(leaveMark(c.text)) << c.text;
        for (int reader = 0; reader < c.readers; ++reader)
            ASSERT_EQ(readMark(), c.text) << "reader " << reader;
    }
}
