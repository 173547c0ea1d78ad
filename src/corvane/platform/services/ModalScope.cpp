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
    ++sEnded;
}

void ModalScope::idle()
{
    dropInputEvents();
}

bool ModalScope::runProgram(const ChildProcessDesc& desc, ChildProcessEnd& end, std::string& output)
{
    ModalScope modal;
    ChildProcess program;
    ChildProcessDesc capturing = desc;
    capturing.captureOutput = true;
    if (!program.start(capturing))
        return false;
    end = program.wait(&ModalScope::idle);
    output = program.output();
    return true;
}

void ModalScope::setInput(Input* input)
{
    sInput = input;
}

void ModalScope::dropInputEvents()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    SDL_FlushEvents(SDL_FINGERDOWN, SDL_MULTIGESTURE);
    SDL_FlushEvent(SDL_SYSWMEVENT);
}

} // namespace vesk
