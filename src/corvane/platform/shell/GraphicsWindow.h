#pragma once

namespace vesk {

class ProgressWindow;

// The application window as the portable program sees it. Sizes and
// positions are in points (the window system's logical units), not pixels;
// positions are those of the window system, origin at the top-left corner of
// the screen.
class GraphicsWindow
{
public:
    virtual ~GraphicsWindow() = default;

    virtual int getPositionX() = 0;
    virtual int getPositionY() = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    // Pixels per point: 2 on a double-density screen, 1 otherwise.
    virtual int getPointToPixelMultiplier() = 0;
    // UTF-8.
    virtual void setTitle(const char* title) = 0;
    virtual void minimize() = 0;
    // Fullscreen covers the screen's usable area without a border, above
    // other windows; otherwise the window is maximised as usual.
    virtual void maximize(bool fullscreen) = 0;
    // Back to the frame before the last maximize or setDimensions.
    virtual void restore(bool borderless) = 0;
    // True during the one frame in which the window became the key window.
    virtual bool newlyFocused() = 0;
    virtual void setDimensions(int x, int y, int width, int height, bool borderless) = 0;
    virtual void setVsync(bool on) = 0;
    // The caller deletes the window.
    virtual ProgressWindow* createProgressWindow(const char* title) = 0;
    // The name under which the shader cache is kept.
    virtual const char* getDeviceIdentifier() = 0;
};

} // namespace vesk
