/*
 * Shows a progress bar and a Cancel button in a window drawn with SDL's software renderer. The
 * constructor makes the window and renderer and draws an empty bar. Each setProgress call first
 * takes this window's events off SDL's queue, which may set the cancel flag, and then redraws the
 * whole window. The cancel flag only ever goes from false to true, and wasCancelled reports it. If
 * no renderer could be made, setProgress does nothing and the window never reports a cancel.
 */
#include "corvane/platform/shell/ProgressWindowSDL.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "corvane/platform/core/Log.h"

namespace vesk {

namespace {

// The button's label in a 5 x 7 pixel face, a row a byte (bit 4 the left
// column): no font reaches the platform layer.
struct Glyph {
    uint8_t rows[7];
};

const Glyph sCancel[] = {
    {{0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, // C
    {{0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}}, // a
    {{0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}}, // n
    {{0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}}, // c
    {{0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}}, // e
    {{0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, // l
};

constexpr int sGlyphColumns = 5;
constexpr int sGlyphRows = 7;
// Points per pixel of the face, and between letters.
constexpr int sGlyphScale = 2;
// Each letter takes (5 + 1) * 2 = 12 points: 10 for its pixels and a 2-point gap.
constexpr int sGlyphAdvance = (sGlyphColumns + 1) * sGlyphScale;

bool inButton(int x, int y)
{
    // The ranges are half-open: x from 196 to 283 and y from 44 to 71 count as the button.
    return x >= ProgressWindowSDL::BUTTON_X && x < ProgressWindowSDL::BUTTON_X + ProgressWindowSDL::BUTTON_WIDTH &&
           y >= ProgressWindowSDL::BUTTON_Y && y < ProgressWindowSDL::BUTTON_Y + ProgressWindowSDL::BUTTON_HEIGHT;
}

void drawGlyph(SDL_Renderer* renderer, const Glyph& glyph, int x, int y)
{
    for (int row = 0; row < sGlyphRows; ++row) {
        for (int column = 0; column < sGlyphColumns; ++column) {
            // Column 0 tests mask 0x10 and column 4 tests 0x01, so the bits are read from left to
            // right.
            if (!(glyph.rows[row] & (0x10 >> column)))
                continue;
            // Each set bit becomes a filled square of sGlyphScale by sGlyphScale points.
            const SDL_Rect dot = {x + column * sGlyphScale, y + row * sGlyphScale, sGlyphScale, sGlyphScale};
            SDL_RenderFillRect(renderer, &dot);
        }
    }
}

} // namespace

ProgressWindowSDL::ProgressWindowSDL(const char* title)
{
    // Left to itself SDL would back the window's pixels with a GL texture of
    // a context of its own; plain memory keeps the main window's context the
    // only one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A null title becomes an empty one.
    mWindow = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT,
                               SDL_WINDOW_SHOWN);
    if (mWindow)
        mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
    // This covers both failures: without a window, mRenderer stays null. setProgress then returns
    // at once, and the destructor frees whatever was made.
    if (!mRenderer) {
        Log::error("Progress window cannot be shown: %s", SDL_GetError());
        return;
    }
    SDL_RaiseWindow(mWindow);
    // Draws the empty bar straight away and reads any waiting events.
    setProgress(0.0f);
}

ProgressWindowSDL::~ProgressWindowSDL()
{
    // The renderer is freed before the window it draws into.
    if (mRenderer)
        SDL_DestroyRenderer(mRenderer);
    if (mWindow)
        SDL_DestroyWindow(mWindow);
}

void ProgressWindowSDL::setProgress(float p)
{
    if (!mRenderer)
        return;
    // The queue is drained before drawing, so a cancel made before this call shows in the next
    // wasCancelled.
    readEvents();
    // Anything that is not a number from 0 to 1 (NaN included) is held to it.
    const float done = p > 0.0f ? std::min(p, 1.0f) : 0.0f;
    SDL_SetRenderDrawColor(mRenderer, 236, 236, 236, 255);
    SDL_RenderClear(mRenderer);
    const SDL_Rect track = {BAR_X, BAR_Y, BAR_WIDTH, BAR_HEIGHT};
    SDL_SetRenderDrawColor(mRenderer, 200, 200, 200, 255);
    SDL_RenderFillRect(mRenderer, &track);
    // The width is truncated: 0.5 gives 134 of the 268 points.
    const SDL_Rect filled = {BAR_X, BAR_Y, static_cast<int>(BAR_WIDTH * done), BAR_HEIGHT};
    SDL_SetRenderDrawColor(mRenderer, 48, 120, 220, 255);
    SDL_RenderFillRect(mRenderer, &filled);
    SDL_SetRenderDrawColor(mRenderer, 140, 140, 140, 255);
    // The outline is drawn after the fill, so the fill never covers the border.
    SDL_RenderDrawRect(mRenderer, &track);
    drawButton();
    SDL_RenderPresent(mRenderer);
}

bool ProgressWindowSDL::wasCancelled()
{
    return mCancelled;
}

void ProgressWindowSDL::readEvents()
{
    SDL_PumpEvents();
    SDL_FilterEvents(filterEvent, this);
}

int ProgressWindowSDL::filterEvent(void* self, SDL_Event* event)
{
    // SDL_FilterEvents drops each event for which this returns 0. This window's events leave the
    // queue; all others get 1 and stay for the main loop.
    return static_cast<ProgressWindowSDL*>(self)->takeEvent(*event) ? 0 : 1;
}

bool ProgressWindowSDL::takeEvent(const SDL_Event& event)
{
    const Uint32 id = SDL_GetWindowID(mWindow);
    switch (event.type) {
    case SDL_KEYDOWN:
        if (event.key.windowID != id)
            return false;
        mCancelled = mCancelled || event.key.keysym.sym == SDLK_ESCAPE;
        return true;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.windowID != id)
            return false;
        // The x and y values are relative to this window, matching the BUTTON_ constants.
        mCancelled = mCancelled || (event.button.button == SDL_BUTTON_LEFT && inButton(event.button.x, event.button.y));
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.windowID != id)
            return false;
        mCancelled = mCancelled || event.window.event == SDL_WINDOWEVENT_CLOSE;
        return true;
    case SDL_KEYUP:
        // Key releases, button releases and mouse motion in this window are removed without
        // effect, so the main loop never sees them.
        return event.key.windowID == id;
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID == id;
    case SDL_MOUSEMOTION:
        return event.motion.windowID == id;
    default:
        return false;
    }
}

void ProgressWindowSDL::drawButton()
{
    const SDL_Rect face = {BUTTON_X, BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT};
    SDL_SetRenderDrawColor(mRenderer, 218, 218, 218, 255);
    SDL_RenderFillRect(mRenderer, &face);
    SDL_SetRenderDrawColor(mRenderer, 140, 140, 140, 255);
    SDL_RenderDrawRect(mRenderer, &face);
    const int count = static_cast<int>(sizeof(sCancel) / sizeof(sCancel[0]));
    // Example: 6 letters * 12 - 2 = 70 points, with the last gap dropped. The text then starts at
    // 196 + (88 - 70) / 2 = 205, and top is 44 + (28 - 14) / 2 = 51.
    const int textWidth = count * sGlyphAdvance - sGlyphScale;
    const int left = BUTTON_X + (BUTTON_WIDTH - textWidth) / 2;
    const int top = BUTTON_Y + (BUTTON_HEIGHT - sGlyphRows * sGlyphScale) / 2;
    SDL_SetRenderDrawColor(mRenderer, 32, 32, 32, 255);
    for (int i = 0; i < count; ++i)
        drawGlyph(mRenderer, sCancel[i], left + i * sGlyphAdvance, top);
}

} // namespace vesk
