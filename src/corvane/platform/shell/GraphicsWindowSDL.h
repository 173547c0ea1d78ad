#pragma once

#include <cstdint>

#include "corvane/platform/shell/GraphicsWindow.h"

struct SDL_Window;

namespace vesk {

// The application window over SDL. The window counts as the key window
// while it has the input focus, is not minimised and has a drawable larger
// than nothing; SDL's offscreen driver never gives focus, so with the
// environment variable CORVANE_ALWAYS_KEY=1 focus is taken as given (tests).
class GraphicsWindowSDL final : public GraphicsWindow
{
public:
    // The window is not owned; its GL context must be current, since the
    // window starts with vertical sync on.
    explicit GraphicsWindowSDL(SDL_Window* window);

    int getPositionX() override;
    int getPositionY() override;
    int getWidth() override;
    int getHeight() override;
    int getPointToPixelMultiplier() override;
    void setTitle(const char* title) override;
    void minimize() override;
    void maximize(bool fullscreen) override;
    void restore(bool borderless) override;
    bool newlyFocused() override;
    void setDimensions(int x, int y, int width, int height, bool borderless) override;
    void setVsync(bool on) override;
    ProgressWindow* createProgressWindow(const char* title) override;
    const char* getDeviceIdentifier() override;

    // The key-window rule over SDL's window flags and the drawable size.
    static bool countsAsKey(uint32_t flags, int drawableWidth, int drawableHeight, bool alwaysKey);
    bool isKey() const;
    // Once per frame step: whether the window is key now, and whether it
    // has just become so.
    bool updateKey();

private:
    struct Frame {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    void saveFrame();
    void setFrame(const Frame& frame);
    void makeKey();
    static void applySwapInterval(bool on);

    SDL_Window* mWindow;
    // The frame before the last maximize, fullscreen or setDimensions.
    Frame mSavedFrame;
    bool mVsync = true;
    bool mKeyLastFrame = true;
    bool mNewlyFocused = false;
    bool mAlwaysKey;
};

} // namespace vesk
