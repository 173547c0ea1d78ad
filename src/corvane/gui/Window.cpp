#include "corvane/gui/Window.h"

#include "corvane/gui/GUIDraw.h"
#include "corvane/platform/services/WindowSystem.h"
#include "cpr/src/Mat.h"

namespace vesk {

namespace {

// How far inside its parent a titled window is kept, and where its title
// starts from the left edge.
constexpr float sParentMargin = 4.0f;
constexpr float sTitleIndent = 4.0f;

// A skin that the window can do without: null when its image is missing.
SmartReference<TextureResource> optionalSkin(const char* name)
{
    SmartReference<TextureResource> texture = GUIDraw::createTexture(name, GUIDraw::defaultTextureDesc());
    return GUIDraw::isSkinMissing(texture.get()) ? SmartReference<TextureResource>() : texture;
}

} // namespace

Window::Window(const char* title)
{
    mFrameTexture = GUIDraw::createTexture("windowframe.tga", GUIDraw::defaultTextureDesc());
    if (!title)
        return;
    mTitled = true;
    setText(title);
    mTitleBarTexture = optionalSkin("windowtitlebar.tga");
    mShadowTexture = optionalSkin("windowshadow.tga");
}

Window::~Window() = default;

float Window::getTitleBarHeight() const
{
    return mTitleBarTexture ? GUIDraw::skinHeight(*mTitleBarTexture) : 0.0f;
}

void Window::animateSelf()
{
    Control::animateSelf();
    // Titled windows can be dragged, so they are kept reachable; untitled
    // panels are placed by their owners.
    if (!mTitled || mHidden || !mParent)
        return;
    mBounds.moveWithinParent(mParent->getBounds(), sParentMargin);
}

void Window::drawSelf() const
{
    GUIDraw::skinFrame(*mFrameTexture, mBounds);
    if (mShadowTexture)
        drawShadow();
    if (mTitleBarTexture)
        drawTitleBar();
}

void Window::drawShadow() const
{
    const float x0 = mBounds.getX0();
    const float y0 = mBounds.getY0();
    const float x1 = mBounds.getX1();
    const float y1 = mBounds.getY1();
    const float a = GUIDraw::skinWidth(*mShadowTexture) * 0.5f;
    const float b = GUIDraw::skinHeight(*mShadowTexture) * 0.5f;
    // Below the bottom edge and right of the right edge: the shadow's
    // corners and its stretched middle texels.
    const struct {
        float x0, y0, x1, y1, u0, v0, u1, v1;
    } quads[] = {
        {x0, y0 - b, x0 + a, y0, 0.0f, 0.0f, 0.5f, 0.5f},
        {x0 + a, y0 - b, x1, y0, 0.5f, 0.0f, 0.5f, 0.5f},
        {x1, y0 - b, x1 + a, y0, 0.5f, 0.0f, 1.0f, 0.5f},
        {x1, y0, x1 + a, y1 - b, 0.5f, 0.5f, 1.0f, 0.5f},
        {x1, y1 - b, x1 + a, y1, 0.5f, 0.5f, 1.0f, 1.0f},
    };
    GUIDraw::begin(&mShadowTexture->getTexture(), GUIDraw::FILL_TEXTURE);
    for (const auto& quad : quads) {
        GUIRect rect(quad.x0, quad.y0, quad.x1, quad.y1);
        rect.setTexCoord(quad.u0, quad.v0, quad.u1, quad.v1);
        GUIDraw::rect(rect);
    }
    GUIDraw::end();
}

void Window::drawTitleBar() const
{
    const float titleHeight = GUIDraw::skinHeight(*mTitleBarTexture);
    const GUIRect bar(mBounds.getX0(), mBounds.getY1() - titleHeight, mBounds.getX1(), mBounds.getY1());
    GUIDraw::begin(&mTitleBarTexture->getTexture(), GUIDraw::FILL_TEXTURE);
    GUIDraw::stretchedFrameRect(bar, GUIDraw::skinWidth(*mTitleBarTexture), titleHeight, true);
    GUIDraw::end();
    // The first line's bottom sits on the title bar's bottom.
    cpr::Mat::push();
    cpr::Mat::translate(mBounds.getX0() + sTitleIndent, mBounds.getY1() - titleHeight, 0.0f);
    mFont.print("%s", mText.c_str());
    cpr::Mat::pop();
}

void Window::mouseDown(MouseButton button, float x, float y)
{
    if (button != MOUSE_BUTTON_LEFT || !mTitleBarTexture)
        return;
    makeLocalSpace(x, y);
    if (y <= mBounds.getHeight() - getTitleBarHeight())
        return;
    mDragging = true;
    WindowSystem::pushMouseCursor(WindowSystem::MOUSE_CURSOR_MOVING);
}

void Window::mouseUp(MouseButton button, float, float)
{
    if (button != MOUSE_BUTTON_LEFT || !mDragging)
        return;
    mDragging = false;
    WindowSystem::popMouseCursor();
}

void Window::mouseDrag(MouseButton button, float, float, float dx, float dy)
{
    if (button == MOUSE_BUTTON_LEFT && mDragging)
        mBounds.shift(dx, dy);
}

} // namespace vesk
