/*
 * Opens a hidden SDL window with an OpenGL context, keeping track of each piece that succeeded so
 * that close releases exactly those. A failure records SDL's reason and closes what was opened.
 * Reopening first closes the previous window.
 */
#include "toolsupport/OffscreenGLWindow.h"

#include <SDL.h>

#include "corvane/platform/shell/GLContextAttributes.h"
#include "corvane/platform/shell/GLDriverRoom.h"

namespace vesk {

OffscreenGLWindow::~OffscreenGLWindow()
{
    close();
}

bool OffscreenGLWindow::open(int width, int height)
{
    // Releases any earlier window and context so that open can be called again.
    close();
    // A tool never polls for SDL's quit event, so SIGTERM and SIGINT keep
    // their default action: they end it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail("cannot start SDL video");
    // Marks the subsystem for close to quit, only once it actually started.
    mVideo = true;
    GLContextAttributes::request();
    GLDriverRoom::settle();
    mWindow = SDL_CreateWindow("Corvane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!mWindow)
        return fail("cannot open a window");
    mContext = GLDriverRoom::createContext(mWindow);
    if (!mContext)
        return fail("cannot create an OpenGL 3.2 core context");
    return true;
}

bool OffscreenGLWindow::fail(const char* what)
{
    // The SDL error is read before close, whose calls could replace it.
    mError = std::string(what) + ": " + SDL_GetError();
    close();
    return false;
}

void OffscreenGLWindow::close()
{
    // Released in reverse order of creation: context, then window, then the video subsystem.
    if (mContext)
        SDL_GL_DeleteContext(mContext);
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    if (mVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    mContext = nullptr;
    mWindow = nullptr;
    mVideo = false;
}

} // namespace vesk
