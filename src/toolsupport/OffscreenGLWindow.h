#pragma once

#include <string>

struct SDL_Window;

namespace vesk {

// A hidden window with the program's OpenGL context, current on the calling
// thread: what developer tools and tests draw with when there is no screen
// (SDL's offscreen video driver).
class OffscreenGLWindow
{
public:
    OffscreenGLWindow() = default;
    ~OffscreenGLWindow();
    OffscreenGLWindow(const OffscreenGLWindow&) = delete;
    OffscreenGLWindow& operator=(const OffscreenGLWindow&) = delete;

    // False, with the reason in getError, when SDL gives no window or context.
    bool open(int width, int height);
    const std::string& getError() const { return mError; }
    // Null until opened.
    SDL_Window* getWindow() const { return mWindow; }

private:
    bool fail(const char* what);
    void close();

    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
    bool mVideo = false;
    std::string mError;
};

} // namespace vesk
