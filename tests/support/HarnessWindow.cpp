/*
 * Wraps the shell's SDL window for editor tests. Window-changing calls are logged as text before
 * going through, the title is kept, a focus request is consumed once, and progress windows come
 * from the test's factory when set.
 */
#include "support/HarnessWindow.h"

#include <SDL_video.h>

namespace corvane_test {

HarnessWindow::HarnessWindow(SDL_Window* window) : mWindow(window)
{
}

void HarnessWindow::setTitle(const char* title)
{
    // A null title is kept as empty here but passed on unchanged.
    mTitle = title ? title : "";
    mWindow.setTitle(title);
}

void HarnessWindow::minimize()
{
    mCalls.push_back("minimize");
    mWindow.minimize();
}

void HarnessWindow::maximize(bool fullscreen)
{
    // std::to_string of a bool gives 1 or 0, so this logs maximize 1.
    mCalls.push_back("maximize " + std::to_string(fullscreen));
    mWindow.maximize(fullscreen);
}

void HarnessWindow::restore(bool borderless)
{
    mCalls.push_back("restore " + std::to_string(borderless));
    mWindow.restore(borderless);
}

bool HarnessWindow::newlyFocused()
{
    // While a request is pending, the window's own newlyFocused is not called; either way the
    // request is cleared.
    const bool focused = mFocusPending || mWindow.newlyFocused();
    mFocusPending = false;
    return focused;
}

void HarnessWindow::setDimensions(int x, int y, int width, int height, bool borderless)
{
    mCalls.push_back("setDimensions " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
                     " " + std::to_string(height) + " " + std::to_string(borderless));
    mWindow.setDimensions(x, y, width, height, borderless);
}

void HarnessWindow::setVsync(bool on)
{
    mCalls.push_back("setVsync " + std::to_string(on));
    mWindow.setVsync(on);
}

vesk::ProgressWindow* HarnessWindow::createProgressWindow(const char* title)
{
    if (mProgressWindows)
        return mProgressWindows(title);
    return mWindow.createProgressWindow(title);
}

} // namespace corvane_test
