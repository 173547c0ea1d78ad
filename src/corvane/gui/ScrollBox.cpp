/*
 * Moves one content control vertically under a fixed frame, with y growing upwards. mScrollOffset
 * counts the points scrolled down from the content's top, from 0 to content height less box
 * height. scroll is the one place that clamps that offset and repositions the content; setBounds,
 * the held arrows, the gutter, the thumb and the wheel all go through it.
 * adjustContainedControlBounds refits the content first, and computeSliderPosition derives the
 * thumb from the same offset.
 */
#include "corvane/gui/ScrollBox.h"

#include <algorithm>
#include <cmath>

#include "corvane/gui/GUIDraw.h"
#include "corvane/platform/core/AppClock.h"

namespace vesk {

namespace {

// Points a second while an arrow is held.
constexpr float sArrowSpeed = 500.0f;

} // namespace

ScrollBox::ScrollBox()
{
    const cpr::TextureDesc desc = GUIDraw::defaultTextureDesc();
    mFrameTexture = GUIDraw::createTexture("scrollframe.tga", desc);
    mGutterTexture = GUIDraw::createTexture("scrollgutter.tga", desc);
    mBarTexture = GUIDraw::createTexture("scrollbar.tga", desc);
    mBarDragTexture = GUIDraw::createTexture("scrollbar.tga", desc);
    mUpTexture = GUIDraw::createTexture("scrollbuttonup.tga", desc);
    mUpPressedTexture = GUIDraw::createTexture("scrollbuttonuppressed.tga", desc);
    mDownTexture = GUIDraw::createTexture("scrollbuttondown.tga", desc);
    mDownPressedTexture = GUIDraw::createTexture("scrollbuttondownpressed.tga", desc);
}

ScrollBox::~ScrollBox() = default;

float ScrollBox::gutterWidth() const
{
    return GUIDraw::skinWidth(*mGutterTexture);
}

float ScrollBox::trackLength() const
{
    return mBounds.getHeight() - GUIDraw::skinHeight(*mUpTexture) - GUIDraw::skinHeight(*mDownTexture);
}

void ScrollBox::setBounds(const GUIRect& bounds)
{
    Control::setBounds(bounds);
    adjustContainedControlBounds();
    // scroll(0) moves nothing, but it clamps the offset to the new height and places the content
    // again.
    scroll(0.0f);
}

void ScrollBox::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
    stretchWidth = true;
    stretchHeight = true;
}

void ScrollBox::checkResize()
{
    adjustContainedControlBounds();
    Control::checkResize();
}

void ScrollBox::animateSelf()
{
    Control::animateSelf();
    // Direction -1 heads for the content's end and +1 for its top, at 500 points a second times
    // the frame step.
    if (mArrowDirection != 0.0f)
        scroll(mArrowDirection * sArrowSpeed * AppClock::Step);
}

void ScrollBox::drawSelf() const
{
    const float W = mBounds.getWidth();
    const float H = mBounds.getHeight();
    const float gw = gutterWidth();
    const float uh = GUIDraw::skinHeight(*mUpTexture);
    const float dh = GUIDraw::skinHeight(*mDownTexture);
    const float x0 = mBounds.getX0();
    const float y0 = mBounds.getY0();
    // The gutter runs between the down arrow at the bottom and the up arrow at the top; the frame
    // takes the width to its left.
    GUIDraw::skinFrame(*mGutterTexture, GUIRect(x0 + W - gw, y0 + dh, x0 + W, y0 + H - uh));
    GUIRect down(x0 + W - gw, y0, x0 + W, y0 + dh);
    down.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    GUIDraw::skinRect(mArrowDirection < 0.0f ? *mDownPressedTexture : *mDownTexture, down);
    GUIRect up(x0 + W - gw, y0 + H - uh, x0 + W, y0 + H);
    up.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    GUIDraw::skinRect(mArrowDirection > 0.0f ? *mUpPressedTexture : *mUpTexture, up);
    GUIDraw::skinFrame(*mFrameTexture, GUIRect(x0, y0, x0 + W - gw, y0 + H));
    float position = 0.0f;
    float size = 0.0f;
    if (computeSliderPosition(position, size))
        GUIDraw::skinFrame(mDraggingThumb ? *mBarDragTexture : *mBarTexture,
                           GUIRect(x0 + W - gw, y0 + dh + position, x0 + W, y0 + dh + position + size));
}

bool ScrollBox::getChildScissor(cpr::Rect& scissor) const
{
    float x = 1.0f;
    float y = 1.0f;
    makeWorldSpace(x, y);
    // Inset one point on every side of the frame, with the bar's strip left out, and truncated to
    // whole pixels.
    scissor = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(mBounds.getWidth() - gutterWidth() - 2.0f),
               static_cast<int>(mBounds.getHeight() - 2.0f)};
    return true;
}

void ScrollBox::mouseDown(MouseButton button, float x, float y)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    makeLocalSpace(x, y);
    const float H = mBounds.getHeight();
    const float dh = GUIDraw::skinHeight(*mDownTexture);
    if (x <= mBounds.getWidth() - gutterWidth())
        return;
    if (y < dh) {
        mArrowDirection = -1.0f;
        return;
    }
    if (y > H - GUIDraw::skinHeight(*mUpTexture)) {
        mArrowDirection = 1.0f;
        return;
    }
    float position = 0.0f;
    float size = 0.0f;
    if (!computeSliderPosition(position, size))
        return;
    // A press below the thumb pages one box height towards the end, one above it pages towards the
    // top, and one on it starts a drag.
    if (y < dh + position)
        scroll(-H);
    else if (y > dh + position + size)
        scroll(H);
    else
        mDraggingThumb = true;
}

void ScrollBox::mouseUp(MouseButton button, float, float)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    // Cleared wherever the button is released, so a held arrow or a drag never outlives the press.
    mArrowDirection = 0.0f;
    mDraggingThumb = false;
}

void ScrollBox::mouseDrag(MouseButton button, float, float, float, float dy)
{
    float position = 0.0f;
    float size = 0.0f;
    if (button != MOUSE_BUTTON_LEFT || !mDraggingThumb || !computeSliderPosition(position, size))
        return;
    // computeSliderPosition promises a track longer than the thumb.
    const float C = mContainedControl->getBounds().getHeight();
    // The thumb's free span maps onto the whole scrollable range. With content 500, box 200, track
    // 168 and thumb 67, a 10-point drag scrolls 300·10/101, about 29.7 points.
    scroll((C - mBounds.getHeight()) * dy / (trackLength() - size));
}

bool ScrollBox::scrollWheel(float delta)
{
    scroll(delta);
    return true;
}

void ScrollBox::setContainedControl(SmartReference<Control> control)
{
    if (control == mContainedControl)
        return;
    remove(mContainedControl);
    mContainedControl = control;
    add(control);
}

void ScrollBox::scroll(float amount)
{
    const float H = mBounds.getHeight();
    const float C = mContainedControl ? mContainedControl->getBounds().getHeight() : 0.0f;
    mScrollOffset = std::clamp(mScrollOffset - amount, 0.0f, std::max(0.0f, C - H));
    if (!mContainedControl)
        return;
    GUIRect content = mContainedControl->getBounds();
    // With box 200 and content 500, offset 0 puts the content's bottom at -300, so its top meets
    // the box's top; offset 300 puts its bottom at 0.
    content.shiftTo(0.0f, C >= H ? H - C + std::floor(mScrollOffset) : H - C);
    mContainedControl->setBounds(content);
}

void ScrollBox::scrollEnd()
{
    if (mContainedControl)
        scroll(-mContainedControl->getBounds().getHeight());
}

void ScrollBox::adjustContainedControlBounds()
{
    if (!mContainedControl)
        return;
    GUIRect content = mContainedControl->getBounds();
    // The width is set first, so the desired height is asked for at the width the content will
    // have.
    content.setWidth(mBounds.getWidth() - gutterWidth());
    mContainedControl->setBounds(content);
    float width = 0.0f;
    float height = 0.0f;
    bool stretchWidth = false;
    bool stretchHeight = false;
    mContainedControl->getDesiredSize(width, height, stretchWidth, stretchHeight);
    content = mContainedControl->getBounds();
    // Never shorter than the box, so C ≥ H and the content fills the frame.
    content.setHeight(std::max(height, mBounds.getHeight()));
    mContainedControl->setBounds(content);
}

bool ScrollBox::computeSliderPosition(float& position, float& size) const
{
    if (!mContainedControl)
        return false;
    const float H = mBounds.getHeight();
    const float C = mContainedControl->getBounds().getHeight();
    if (!(C > H))
        return false;
    const float track = trackLength();
    // The thumb is proportional to the part of the content that shows, but no shorter than its
    // skin: box 200, content 500 and track 168 give floor(67.2) = 67.
    size = std::max(std::floor(H / C * track), GUIDraw::skinHeight(*mBarTexture));
    // A track no longer than the thumb has nowhere to move it: no thumb, so
    // that dragging never divides by the empty span.
    if (!(track > size))
        return false;
    // Offset 0 puts the thumb at the track's top (track - size). Offset 150 of 300 with 101 free
    // gives floor(50.5) = 50.
    position = std::floor((track - size) * (1.0f - mScrollOffset / (C - H)));
    return true;
}

} // namespace vesk
