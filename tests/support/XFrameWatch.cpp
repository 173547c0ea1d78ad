#include "support/XFrameWatch.h"

#include <cstdlib>
#include <cstring>

// Last: the protocol headers define macros (min, max) that the standard
// library's headers would take for their own names.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/extensions/damageproto.h>

namespace corvane_test {

namespace {

// Where a converted report keeps its wire bytes within the event, past the
// fields every event shares.
constexpr int REPORT_OFFSET = 8;
static_assert(sizeof(xDamageNotifyEvent) <= sizeof(long) * (24 - REPORT_OFFSET), "a report fits into an event");

// Xlib drops the events of extensions it has no converter for; this one
// keeps a report's wire bytes.
Bool keepReport(Display*, XEvent* event, xEvent* wire)
{
    event->type = wire->u.u.type & 0x7f;
    std::memcpy(&event->pad[REPORT_OFFSET], wire, sizeof(xDamageNotifyEvent));
    return True;
}

// Xlib's own handler ends the process on any error: a window that closes
// while it is watched must fail a wait, not the test program.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Xlib's request macros name the display "dpy".
bool queryVersion(Display* dpy, int major)
{
    LockDisplay(dpy);
    xDamageQueryVersionReq* request;
    GetReq(DamageQueryVersion, request);
    request->reqType = static_cast<CARD8>(major);
    request->damageReqType = X_DamageQueryVersion;
    request->majorVersion = DAMAGE_MAJOR;
    request->minorVersion = DAMAGE_MINOR;
    xDamageQueryVersionReply reply;
    const bool answered = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xTrue) != 0;
    UnlockDisplay(dpy);
    SyncHandle();
    return answered;
}

void createDamage(Display* dpy, int major, unsigned long window)
{
    LockDisplay(dpy);
    xDamageCreateReq* request;
    GetReq(DamageCreate, request);
    request->reqType = static_cast<CARD8>(major);
    request->damageReqType = X_DamageCreate;
    request->damage = static_cast<CARD32>(XAllocID(dpy));
    request->drawable = static_cast<CARD32>(window);
    request->level = XDamageReportRawRectangles;
    UnlockDisplay(dpy);
    SyncHandle();
}

} // namespace

XFrameWatch::~XFrameWatch()
{
    close();
}

bool XFrameWatch::watch(const std::string& window)
{
    close();
    char* end = nullptr;
    const unsigned long id = std::strtoul(window.c_str(), &end, 0);
    if (window.empty() || *end || id == 0)
        return false;
    mDisplay = XOpenDisplay(nullptr);
    int major = 0;
    int errorBase = 0;
    if (!mDisplay || !XQueryExtension(mDisplay, DAMAGE_NAME, &major, &mEventBase, &errorBase) ||
        !queryVersion(mDisplay, major)) {
        close();
        return false;
    }
    XSetErrorHandler(ignoreError);
    XESetWireToEvent(mDisplay, mEventBase + XDamageNotify, keepReport);
    createDamage(mDisplay, major, id);
    XSync(mDisplay, False);
    return true;
}

bool XFrameWatch::startCount()
{
    if (!mDisplay)
        return false;
    // The reports the server made before now are of frames that may have
    // begun before the latest input.
    XSync(mDisplay, False);
    takeFrames();
    return true;
}

int XFrameWatch::takeFrames()
{
    int frames = 0;
    while (mDisplay && XPending(mDisplay) > 0) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        if (event.type != mEventBase + XDamageNotify)
            continue;
        xDamageNotifyEvent report;
        std::memcpy(&report, &event.pad[REPORT_OFFSET], sizeof(report));
        frames += report.area.y + report.area.height >= report.geometry.height ? 1 : 0;
    }
    return frames;
}

void XFrameWatch::close()
{
    // A forked process shares the connection's socket: its requests and
    // the replies it would take are the maker's.
    if (mDisplay && mMaker.isCurrent())
        XCloseDisplay(mDisplay);
    mDisplay = nullptr;
}

} // namespace corvane_test
