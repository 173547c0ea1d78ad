/*
 * Captures SDL's current window and GL context on construction and restores them on destruction.
 */
#include "corvane/platform/services/GLContextSaver.h"

#include <SDL.h>

namespace vesk {

GLContextSaver::GLContextSaver()
    : mWindow(SDL_GL_GetCurrentWindow()), mContext(SDL_GL_GetCurrentContext())
{
}

GLContextSaver::~GLContextSaver()
{
    // If no context was current at construction, nothing is restored.
    if (mContext)
        SDL_GL_MakeCurrent(mWindow, mContext);
}

} // namespace vesk
