#pragma once

#include "corvane/platform/services/GLContextSaver.h"
#include "corvane/platform/shell/ProgressWindow.h"

struct SDL_Renderer;
struct SDL_Window;

namespace vesk {

// The progress window: a small second window drawn with SDL's software
// renderer, since the GUI toolkit cannot be used from the platform layer
// (and the main window's GL context must not be disturbed). It has no cancel
// control. The caller keeps the main thread busy meanwhile, so each
// setProgress draws at once instead of waiting for a frame.
class ProgressWindowSDL final : public ProgressWindow
{
public:
    static constexpr int WIDTH = 300;
    static constexpr int HEIGHT = 48;
    // The bar, in window points from the top-left corner.
    static constexpr int BAR_X = 16;
    static constexpr int BAR_Y = 16;
    static constexpr int BAR_WIDTH = 268;
    static constexpr int BAR_HEIGHT = 16;

    explicit ProgressWindowSDL(const char* title);
    ~ProgressWindowSDL() override;
    ProgressWindowSDL(const ProgressWindowSDL&) = delete;
    ProgressWindowSDL& operator=(const ProgressWindowSDL&) = delete;

    void setProgress(float p) override;
    bool wasCancelled() override;

    // Null when the window system gave no window.
    SDL_Window* getWindow() const { return mWindow; }

private:
    // First, so that it goes last: the context current before the window
    // came is current again once the window is gone.
    GLContextSaver mContextSaver;
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
};

} // namespace vesk
