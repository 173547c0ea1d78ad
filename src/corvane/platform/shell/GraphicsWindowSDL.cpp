/*
 * Implements the portable window over an SDL window. Geometry is read straight from SDL; maximize,
 * fullscreen and setDimensions first save the current frame into mSavedFrame, which restore puts
 * back. updateKey must run once per frame step, since newlyFocused only reports the edge it found
 * against the key state of the previous call. Vertical sync goes through the current GL context,
 * at construction and whenever setVsync changes it.
 */
#include "corvane/platform/shell/GraphicsWindowSDL.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "corvane/platform/core/Log.h"
#include "corvane/platform/shell/ProgressWindowSDL.h"

namespace vesk {

GraphicsWindowSDL::GraphicsWindowSDL(SDL_Window* window) : mWindow(window)
{
    const char* alwaysKey = std::getenv("CORVANE_ALWAYS_KEY");
    // Only the exact value 1 turns the always-key mode on.
    mAlwaysKey = alwaysKey && std::strcmp(alwaysKey, "1") == 0;
    // Saving at once gives restore a frame to return to even before any maximize.
    saveFrame();
    applySwapInterval(mVsync);
}

int GraphicsWindowSDL::getPositionX()
{
    int x = 0;
    SDL_GetWindowPosition(mWindow, &x, nullptr);
    return x;
}

int GraphicsWindowSDL::getPositionY()
{
    int y = 0;
    SDL_GetWindowPosition(mWindow, nullptr, &y);
    return y;
}

int GraphicsWindowSDL::getWidth()
{
    int width = 0;
    SDL_GetWindowSize(mWindow, &width, nullptr);
    return width;
}

int GraphicsWindowSDL::getHeight()
{
    int height = 0;
    SDL_GetWindowSize(mWindow, nullptr, &height);
    return height;
}

int GraphicsWindowSDL::getPointToPixelMultiplier()
{
    // A window 800 points wide with a 1600-pixel drawable gives 2; a drawable narrower than its
    // points gives 1.
    const int points = getWidth();
    int pixels = 0;
    SDL_GL_GetDrawableSize(mWindow, &pixels, nullptr);
    // A minimised window may have no size at all.
    if ((SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) || points <= 0 || pixels < points)
        return 1;
    return pixels / points;
}

void GraphicsWindowSDL::setTitle(const char* title)
{
    SDL_SetWindowTitle(mWindow, title ? title : "");
}

void GraphicsWindowSDL::minimize()
{
    SDL_MinimizeWindow(mWindow);
}

void GraphicsWindowSDL::maximize(bool fullscreen)
{
    if (!fullscreen) {
        // An already maximised window keeps its saved frame, since saving again would record the
        // maximised size.
        if (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MAXIMIZED)
            return;
        saveFrame();
        SDL_MaximizeWindow(mWindow);
        return;
    }
    SDL_Rect usable;
    // If the display's usable bounds cannot be read, the window is left as it is.
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(mWindow), &usable) != 0)
        return;
    SDL_SetWindowBordered(mWindow, SDL_FALSE);
    saveFrame();
    setFrame({usable.x, usable.y, usable.w, usable.h});
    SDL_SetWindowAlwaysOnTop(mWindow, SDL_TRUE);
    makeKey();
}

void GraphicsWindowSDL::restore(bool borderless)
{
    setFrame(mSavedFrame);
    SDL_SetWindowBordered(mWindow, borderless ? SDL_FALSE : SDL_TRUE);
    // Borderless also leaves the window unresizable; always-on-top is cleared either way.
    SDL_SetWindowResizable(mWindow, borderless ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(mWindow, SDL_FALSE);
    makeKey();
}

bool GraphicsWindowSDL::newlyFocused()
{
    return mNewlyFocused;
}

void GraphicsWindowSDL::setDimensions(int x, int y, int width, int height, bool borderless)
{
    if (borderless)
        SDL_SetWindowBordered(mWindow, SDL_FALSE);
    saveFrame();
    setFrame({x, y, width, height});
    if (borderless)
        SDL_SetWindowAlwaysOnTop(mWindow, SDL_TRUE);
    makeKey();
}

void GraphicsWindowSDL::setVsync(bool on)
{
    // Only a change reaches SDL's swap interval.
    if (on == mVsync)
        return;
    mVsync = on;
    applySwapInterval(on);
}

ProgressWindow* GraphicsWindowSDL::createProgressWindow(const char* title)
{
    return new ProgressWindowSDL(title);
}

const char* GraphicsWindowSDL::getDeviceIdentifier()
{
    return "OpenGL";
}

bool GraphicsWindowSDL::countsAsKey(uint32_t flags, int drawableWidth, int drawableHeight, bool alwaysKey)
{
    // CORVANE_ALWAYS_KEY replaces only the focus test; a minimised window or an empty drawable is
    // still not key.
    const bool focused = alwaysKey || (flags & SDL_WINDOW_INPUT_FOCUS);
    return focused && !(flags & SDL_WINDOW_MINIMIZED) && drawableWidth > 0 &&
           drawableHeight > 0;
}

bool GraphicsWindowSDL::isKey() const
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(mWindow, &width, &height);
    return countsAsKey(SDL_GetWindowFlags(mWindow), width, height, mAlwaysKey);
}

bool GraphicsWindowSDL::updateKey()
{
    const bool key = isKey();
    // mKeyLastFrame starts true, so a window that is key from the first frame is not reported as
    // newly focused.
    mNewlyFocused = key && !mKeyLastFrame;
    mKeyLastFrame = key;
    return key;
}

void GraphicsWindowSDL::saveFrame()
{
    SDL_GetWindowPosition(mWindow, &mSavedFrame.x, &mSavedFrame.y);
    SDL_GetWindowSize(mWindow, &mSavedFrame.width, &mSavedFrame.height);
}

void GraphicsWindowSDL::setFrame(const Frame& frame)
{
    // A maximised window keeps its size until it is restored.
    if (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(mWindow);
    SDL_SetWindowPosition(mWindow, frame.x, frame.y);
    SDL_SetWindowSize(mWindow, frame.width, frame.height);
}

void GraphicsWindowSDL::makeKey()
{
    SDL_RaiseWindow(mWindow);
}

void GraphicsWindowSDL::applySwapInterval(bool on)
{
    // Some servers (Xvfb) refuse; frames then simply are not synchronised.
    static bool sRefusalLogged = false;
    // The flag is static, so only the first refusal across all windows is logged.
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 || sRefusalLogged)
        return;
    sRefusalLogged = true;
    Log::info("Vertical sync cannot be changed: %s", SDL_GetError());
}

} // namespace vesk
