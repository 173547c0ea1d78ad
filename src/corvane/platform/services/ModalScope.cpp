/*
 * Implements the modal scope. Its destructor drops the queued input events, releases every held
 * key and button of the registered input record, and then advances the ended count. runProgram
 * wraps a helper program in a scope of its own and waits on it with idle, so input keeps being
 * dropped while the program runs.
 */
#include "corvane/platform/services/ModalScope.h"

#include <SDL.h>

#include "corvane/platform/core/Input.h"
#include "corvane/platform/services/ChildProcess.h"

namespace vesk {

Input* ModalScope::sInput = nullptr;
uint32_t ModalScope::sEnded = 0;

ModalScope::~ModalScope()
{
    dropInputEvents();
    if (sInput)
        sInput->releaseAll();
    // The count moves only after the input has been dropped and released, so a changed count means
    // any waiting event went with it.
    ++sEnded;
}

void ModalScope::idle()
{
    dropInputEvents();
}

bool ModalScope::runProgram(const ChildProcessDesc& desc, ChildProcessEnd& end, std::string& output,
                            std::string& said)
{
    ModalScope modal;
    ChildProcess program;
    ChildProcessDesc capturing = desc;
    capturing.captureOutput = true;
    capturing.captureError = true;
    if (!program.start(capturing))
        return false;
    end = program.wait(&ModalScope::idle);
    output = program.output();
    said = oneLine(program.errorOutput());
    return true;
}

void ModalScope::setInput(Input* input)
{
    sInput = input;
}

std::string ModalScope::oneLine(const std::string& text)
{
    constexpr const char* BLANKS = " \t\r";
    std::string joined;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const size_t first = text.find_first_not_of(BLANKS, start);
        if (first < end) {
            const size_t last = text.find_last_not_of(BLANKS, end - 1);
            // Blank lines are skipped and each kept line is trimmed. For example, " a \n\n b\t\n"
            // gives "a; b".
            joined += (joined.empty() ? "" : "; ") + text.substr(first, last + 1 - first);
        }
        start = end + 1;
    }
    return joined;
}

void ModalScope::dropInputEvents()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_PumpEvents();
    // These ranges follow SDL's event numbering: keyboard, text and mouse events, then the touch
    // events. Window events come before SDL_KEYDOWN, so they stay queued.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    SDL_FlushEvents(SDL_FINGERDOWN, SDL_MULTIGESTURE);
    SDL_FlushEvent(SDL_SYSWMEVENT);
}

} // namespace vesk
