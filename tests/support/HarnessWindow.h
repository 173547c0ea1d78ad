#pragma once

#include <functional>
#include <string>
#include <vector>

#include "corvane/platform/shell/GraphicsWindowSDL.h"

namespace corvane_test {

// The application window of editor tests: the shell's own window class over
// the test process's hidden window, with what a test needs to see or
// decide recorded on the way. Every call goes through to the real window.
class HarnessWindow final : public vesk::GraphicsWindow
{
public:
    explicit HarnessWindow(SDL_Window* window);

    int getPositionX() override { return mWindow.getPositionX(); }
    int getPositionY() override { return mWindow.getPositionY(); }
    int getWidth() override { return mWindow.getWidth(); }
    int getHeight() override { return mWindow.getHeight(); }
    int getPointToPixelMultiplier() override { return mWindow.getPointToPixelMultiplier(); }
    void setTitle(const char* title) override;
    void minimize() override;
    void maximize(bool fullscreen) override;
    void restore(bool borderless) override;
    // What the test said the next frames should see, else the window's own.
    bool newlyFocused() override;
    void setDimensions(int x, int y, int width, int height, bool borderless) override;
    void setVsync(bool on) override;
    // The test's progress window when one is handed out, else the real one.
    vesk::ProgressWindow* createProgressWindow(const char* title) override;
    const char* getDeviceIdentifier() override { return mWindow.getDeviceIdentifier(); }

    // The calls in order, as "maximize 1", "setDimensions 0 0 1280 800 0",
    // "setVsync 1" and so on (titles are kept apart).
    const std::vector<std::string>& calls() const { return mCalls; }
    void clearCalls() { mCalls.clear(); }
    const std::string& title() const { return mTitle; }
    // The next newlyFocused answers true once.
    void focusNextFrame() { mFocusPending = true; }
    // Makes the progress windows the editor asks for.
    std::function<vesk::ProgressWindow*(const char* title)> mProgressWindows;

private:
    vesk::GraphicsWindowSDL mWindow;
    std::vector<std::string> mCalls;
    std::string mTitle;
    bool mFocusPending = false;
};

} // namespace corvane_test
