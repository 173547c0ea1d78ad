#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/platform/services/ChildProcessDesc.h"
#include "corvane/platform/services/ChildProcessEnd.h"
#include "corvane/platform/services/GLContextSaver.h"

namespace vesk {

class Input;

// Brackets everything modal that the window system runs for us: file panels
// and message boxes. No frame runs meanwhile, so whatever the user typed or
// clicked in the main window then was not meant for it: when the scope ends,
// the input events that arrived are dropped, and with them the window
// system's own reports of events, by which the shell tells keys apart
// (window events such as close and resize stay queued); every held key and
// button is released, so no modifier stays stuck down, and the GL context
// current before is current again.
class ModalScope
{
public:
    ModalScope() = default;
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

    // Called while waiting on a modal helper program: the window keeps
    // answering the window system, and input aimed at it is dropped.
    static void idle();

    // Runs a helper program that the user answers (a panel, a box) within a
    // scope of its own, idling while it runs, its standard output and error
    // collected: false, with a log line, when it cannot be started;
    // otherwise how it ended, what it printed, and what it said on its
    // standard error, for a log line: its lines joined by "; ", with the
    // blank ones and the blanks around each left out.
    static bool runProgram(const ChildProcessDesc& desc, ChildProcessEnd& end, std::string& output,
                           std::string& said);

    // The input record whose keys and buttons a modal scope releases (the
    // shell's); null for none.
    static void setInput(Input* input);

    // How many scopes have ended so far. The shell may be reading an event
    // that came before a scope which an input pass began: a count that moved
    // meanwhile tells it the event went with the rest of the waiting input.
    static uint32_t endedCount() { return sEnded; }

private:
    static void dropInputEvents();
    static std::string oneLine(const std::string& text);

    static Input* sInput;
    static uint32_t sEnded;
    GLContextSaver mContextSaver;
};

} // namespace vesk
