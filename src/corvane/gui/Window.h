#pragma once

#include "corvane/gui/Control.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// The GUI's framed panel: a nine-slice frame and, when constructed with a
// title, a title bar that drags the window, a drop shadow below and to the
// right, and a rule that keeps it inside its parent. The title is the
// control's text. Children lie in the window's own space, origin at its
// bottom-left corner.
class Window : public Control
{
public:
    // A null title gives an untitled panel: no title bar, no shadow, never
    // dragged or moved.
    explicit Window(const char* title);
    ~Window() override;

    void animateSelf() override;
    void drawSelf() const override;
    void mouseDown(MouseButton button, float x, float y) override;
    void mouseUp(MouseButton button, float x, float y) override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;

    // The title bar's height in points (its skin's height in texels); 0
    // without a title bar.
    float getTitleBarHeight() const;

protected:
    SmartReference<TextureResource> mFrameTexture;
    // Null for an untitled window and when the skin image is missing.
    SmartReference<TextureResource> mTitleBarTexture;
    SmartReference<TextureResource> mShadowTexture;
    bool mDragging = false;

private:
    // Constructed with a title (even when its skin images are missing).
    bool mTitled = false;

    void drawShadow() const;
    void drawTitleBar() const;
};

} // namespace vesk
