#include "corvane/platform/shell/ProgressWindowSDL.h"

#include <SDL.h>

#include <algorithm>

#include "corvane/platform/core/Log.h"

namespace vesk {

ProgressWindowSDL::ProgressWindowSDL(const char* title)
{
    // Left to itself SDL would back the window's pixels with a GL texture of
    // a context of its own; plain memory keeps the main window's context the
    // only one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    mWindow = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT,
                               SDL_WINDOW_SHOWN);
    if (mWindow)
        mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!mRenderer) {
        Log::error("Progress window cannot be shown: %s", SDL_GetError());
        return;
    }
    SDL_RaiseWindow(mWindow);
    setProgress(0.0f);
}

ProgressWindowSDL::~ProgressWindowSDL()
{
    if (mRenderer)
        SDL_DestroyRenderer(mRenderer);
    if (mWindow)
        SDL_DestroyWindow(mWindow);
}

void ProgressWindowSDL::setProgress(float p)
{
    if (!mRenderer)
        return;
    // Anything that is not a number from 0 to 1 (NaN included) is held to it.
    const float done = p > 0.0f ? std::min(p, 1.0f) : 0.0f;
    SDL_SetRenderDrawColor(mRenderer, 236, 236, 236, 255);
    SDL_RenderClear(mRenderer);
    const SDL_Rect track = {BAR_X, BAR_Y, BAR_WIDTH, BAR_HEIGHT};
    SDL_SetRenderDrawColor(mRenderer, 200, 200, 200, 255);
    SDL_RenderFillRect(mRenderer, &track);
    const SDL_Rect filled = {BAR_X, BAR_Y, static_cast<int>(BAR_WIDTH * done), BAR_HEIGHT};
    SDL_SetRenderDrawColor(mRenderer, 48, 120, 220, 255);
    SDL_RenderFillRect(mRenderer, &filled);
    SDL_SetRenderDrawColor(mRenderer, 140, 140, 140, 255);
    SDL_RenderDrawRect(mRenderer, &track);
    SDL_RenderPresent(mRenderer);
}

bool ProgressWindowSDL::wasCancelled()
{
    return false;
}

} // namespace vesk
