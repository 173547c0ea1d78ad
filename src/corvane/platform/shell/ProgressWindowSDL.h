#pragma once

#include "corvane/platform/services/GLContextSaver.h"
#include "corvane/platform/shell/ProgressWindow.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace vesk {

// The progress window: a small second window drawn with SDL's software
// renderer, since the GUI toolkit cannot be used from the platform layer
// (and the main window's GL context must not be disturbed), with a bar and a
// "Cancel" button. The caller keeps the main thread busy meanwhile, so each
// setProgress draws at once instead of waiting for a frame, and reads what
// was done to the window since: a left press on the button, Escape, or
// closing the window cancels. Events of other windows stay queued.
class ProgressWindowSDL final : public ProgressWindow
{
public:
    static constexpr int WIDTH = 300;
    static constexpr int HEIGHT = 84;
    // The bar, in window points from the top-left corner.
    static constexpr int BAR_X = 16;
    static constexpr int BAR_Y = 16;
    static constexpr int BAR_WIDTH = 268;
    static constexpr int BAR_HEIGHT = 16;
    // The button, right-aligned under the bar.
    static constexpr int BUTTON_X = 196;
    static constexpr int BUTTON_Y = 44;
    static constexpr int BUTTON_WIDTH = 88;
    static constexpr int BUTTON_HEIGHT = 28;

    explicit ProgressWindowSDL(const char* title);
    ~ProgressWindowSDL() override;
    ProgressWindowSDL(const ProgressWindowSDL&) = delete;
    ProgressWindowSDL& operator=(const ProgressWindowSDL&) = delete;

    void setProgress(float p) override;
    bool wasCancelled() override;

    // Null when the window system gave no window.
    SDL_Window* getWindow() const { return mWindow; }

private:
    // Takes this window's queued input out of the queue, noting a cancel.
    void readEvents();
    static int filterEvent(void* self, SDL_Event* event);
    // True when the event is this window's (and leaves the queue).
    bool takeEvent(const SDL_Event& event);
    void drawButton();

    // First, so that it goes last: the context current before the window
    // came is current again once the window is gone.
    GLContextSaver mContextSaver;
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    bool mCancelled = false;
};

} // namespace vesk
