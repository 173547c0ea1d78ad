#pragma once

struct SDL_Window;

namespace vesk {

// Remembers the GL context that is current when it is made (possibly none)
// and makes it current again when it goes. Placed around everything that may
// change the current context behind our back: file panels, message boxes and
// the progress window.
class GLContextSaver
{
public:
    GLContextSaver();
    ~GLContextSaver();
    GLContextSaver(const GLContextSaver&) = delete;
    GLContextSaver& operator=(const GLContextSaver&) = delete;

private:
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
};

} // namespace vesk
