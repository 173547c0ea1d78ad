/*
 * Base of the GUI tree. Each control holds its children counted, keeps a plain pointer back to its
 * parent, and places its bounds in the parent's space. Draw, animate and shortcut walks go parent
 * first, then children in list order; pick goes last child first, so the child drawn on top wins,
 * and it returns the deepest hit. Each control opens the shared default font sheet when built and
 * tries again from animate while it has none. makeWorldSpace and makeLocalSpace turn points
 * between a control's space and the root's.
 */
#include "corvane/gui/Control.h"

#include "corvane/gui/FontSheet.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/GUILook.h"
#include "corvane/platform/resource/RoomWait.h"
#include "cpr/src/Mat.h"

namespace vesk {

namespace {

constexpr const char* sDefaultFontIni = "data/gui/font/segoeUI9.ini";
constexpr const char* sDefaultFontImage = "data/gui/font/segoeUI9.tga";

// The default font's sheet, cached under its ini path, so every control
// shares it. One the device refused (memory) is read and asked for again
// once there is room, once for all controls; a new control asks anew for
// one that failed otherwise (its file was missing).
SmartReference<FontSheet> defaultSheet(bool newControl)
{
    static RoomWait* sWait = new RoomWait();
    if (newControl && !sWait->waiting())
        sWait->reset();
    SmartReference<FontSheet> sheet;
    // sheet is set only if the lambda runs; otherwise the empty reference is returned. The
    // assignment's bool tells whether create gave a sheet.
    sWait->ask([&sheet] { return bool(sheet = FontSheet::create(sDefaultFontIni, sDefaultFontImage, 0.0f)); });
    return sheet;
}

} // namespace

Control::Control() : mFont(100.0f)
{
    // Opened as a new control, so a sheet that failed for another reason than room is asked for
    // again here.
    openFont(true);
    mFont.setColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void Control::openFont(bool newControl)
{
    mFont.open(defaultSheet(newControl));
    // Glyph widths include a one-texel gap; this takes it back.
    mFont.setKerningMultiplier(-1.0f / mFont.getSize());
}

Control::~Control()
{
    // Children that live on (held elsewhere) must not point back here.
    for (SmartReference<Control>& child : mChildren)
        child->mParent = nullptr;
}

void Control::setBounds(const GUIRect& bounds)
{
    mBounds = bounds;
}

void Control::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    width = mBounds.getWidth();
    height = mBounds.getHeight();
    stretchWidth = false;
    stretchHeight = false;
}

void Control::checkResize()
{
    if (mParent)
        mParent->checkResize();
}

void Control::setEnabled(bool enabled)
{
    mEnabled = enabled;
}

void Control::setHidden(bool hidden)
{
    mHidden = hidden;
}

void Control::setPickable(bool pickable)
{
    mPickable = pickable;
}

void Control::setText(const char* text)
{
    // A null text leaves the text as it was, so a control built with a null label keeps an empty
    // text (ColorPicker's unlabelled well).
    if (text)
        mText = text;
}

bool Control::add(SmartReference<Control> child)
{
    if (!child)
        return false;
    // A null child or one already in the list is refused with false, so a child is never listed
    // twice.
    for (const SmartReference<Control>& existing : mChildren) {
        if (existing == child)
            return false;
    }
    child->mParent = this;
    mChildren.push_back(child);
    return true;
}

bool Control::remove(SmartReference<Control> child)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        if (*it == child) {
            child->mParent = nullptr;
            // The argument still holds the child while the list lets go.
            mChildren.erase(it);
            return true;
        }
    }
    return false;
}

void Control::clear()
{
    while (!mChildren.empty()) {
        // The child is held here while the list lets go, so it still lives when its parent pointer
        // is cleared.
        SmartReference<Control> child = mChildren.back();
        mChildren.pop_back();
        child->mParent = nullptr;
    }
}

void Control::animateSelf() {}

void Control::drawSelf() const {}

bool Control::getChildScissor(cpr::Rect&) const
{
    return false;
}

bool Control::pickMask(float x, float y) const
{
    return mPickable && mBounds.contains(x, y);
}

bool Control::acceptsTabFocus() const
{
    return false;
}

bool Control::stealsMouseDrag() const
{
    return false;
}

void Control::mouseDown(MouseButton, float, float) {}

void Control::mouseUp(MouseButton, float, float) {}

void Control::mouseDrag(MouseButton, float, float, float, float) {}

void Control::mouseMove(float, float, float, float) {}

bool Control::focusedInputKey(Input::Key, const Input&)
{
    return false;
}

void Control::focusedInputText(const char*) {}

bool Control::scrollWheel(float)
{
    return false;
}

bool Control::dropFile(const char*, float, float)
{
    return false;
}

void Control::checkShortcutSelf(const Input&) {}

void Control::setFocused(bool focused)
{
    mFocused = focused;
}

void Control::setMouseOver(bool mouseOver)
{
    mMouseOver = mouseOver;
}

SmartReference<Control> Control::getChild(uint32_t index) const
{
    // An index past the end gives an empty reference rather than failing.
    if (index >= mChildren.size())
        return SmartReference<Control>();
    return mChildren[index];
}

void Control::autoSize()
{
    float width = 0.0f;
    float height = 0.0f;
    bool stretchWidth = false;
    bool stretchHeight = false;
    getDesiredSize(width, height, stretchWidth, stretchHeight);
    // The desired size goes into a copy of the bounds and through setBounds, so an override of
    // setBounds sees the new size.
    GUIRect bounds = mBounds;
    bounds.setWidth(width);
    bounds.setHeight(height);
    setBounds(bounds);
}

bool Control::removeSelf()
{
    if (!mParent)
        return false;
    // The temporary reference keeps this control alive while remove erases the parent's hold on
    // it.
    return mParent->remove(SmartReference<Control>(this));
}

// The walks below hold each child counted while it is called: a handler may
// remove its own control, its parent or a whole panel, and the control being
// called must outlive the call. The caller of the first control holds it.
void Control::animate()
{
    // Not a new control here, so a wait for room started earlier is not reset; the retry runs each
    // animate until a sheet comes.
    if (!mFont.getSheet())
        openFont(false);
    animateSelf();
    for (size_t i = 0; i < mChildren.size(); ++i) {
        SmartReference<Control> child = mChildren[i];
        child->animate();
    }
}

void Control::checkShortcuts(const Input& input)
{
    checkShortcutSelf(input);
    for (size_t i = 0; i < mChildren.size(); ++i) {
        SmartReference<Control> child = mChildren[i];
        child->checkShortcuts(input);
    }
}

void Control::draw() const
{
    drawSelf();
    cpr::Rect scissor = {};
    // The scissor is asked for only when there are children to clip.
    const bool clipped = !mChildren.empty() && getChildScissor(scissor);
    if (clipped)
        GUIDraw::pushScissor(scissor, true);
    // Children are drawn relative to this control's bottom-left corner, which is why child bounds
    // are in parent space.
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::push();
    cpr::Mat::translate(mBounds.getX0(), mBounds.getY0(), 0.0f);
    for (size_t i = 0; i < mChildren.size(); ++i) {
        SmartReference<Control> child = mChildren[i];
        if (!child->mHidden)
            child->draw();
    }
    // Model mode is set again before the pop, so the pop undoes this push whatever mode a child's
    // draw left behind.
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::pop();
    if (clipped)
        GUIDraw::popScissor();
}

SmartReference<Control> Control::pick(float x, float y, PickPriority priority)
{
    if (priority == PICK_PRIORITY_ANY) {
        SmartReference<Control> popup = pick(x, y, PICK_PRIORITY_POPUP);
        // The popup pass runs first, so a popup over a normal control wins even where both contain
        // the point.
        return popup ? popup : pick(x, y, PICK_PRIORITY_NORMAL);
    }
    // Popup controls lie anywhere in the tree, so a popup search passes
    // through every ancestor whatever its bounds.
    if (priority == PICK_PRIORITY_NORMAL && !pickMask(x, y))
        return SmartReference<Control>();
    const float localX = x - mBounds.getX0();
    const float localY = y - mBounds.getY0();
    // Last to first: the child drawn last, on top, is tried first.
    for (size_t i = mChildren.size(); i-- > 0;) {
        // Skips an index the list no longer reaches if it shrank during a child's pick.
        if (i >= mChildren.size())
            continue;
        SmartReference<Control> child = mChildren[i];
        if (child->mHidden)
            continue;
        SmartReference<Control> found = child->pick(localX, localY, priority);
        if (found)
            return found;
    }
    // In a popup search this control's own bounds count only after its children, so a popup child
    // outside them can still be found.
    if (priority == PICK_PRIORITY_POPUP && !pickMask(x, y))
        return SmartReference<Control>();
    // This control is the hit only when its own priority reaches the one asked for; otherwise the
    // search goes on in its parent.
    return mPickPriority >= priority ? SmartReference<Control>(this) : SmartReference<Control>();
}

bool Control::hasFocus(bool recursive) const
{
    if (mFocused)
        return true;
    if (!recursive)
        return false;
    for (const SmartReference<Control>& child : mChildren) {
        if (child->hasFocus(true))
            return true;
    }
    return false;
}

bool Control::hasMouseOver(bool recursive) const
{
    if (mMouseOver)
        return true;
    if (!recursive)
        return false;
    for (const SmartReference<Control>& child : mChildren) {
        if (child->hasMouseOver(true))
            return true;
    }
    return false;
}

void Control::makeWorldSpace(float& x, float& y) const
{
    // Each control's origin is added, its own included: a point (1, 1) in a child at (10, 20) of a
    // root at (100, 50) becomes (111, 71).
    for (const Control* control = this; control; control = control->mParent) {
        x += control->mBounds.getX0();
        y += control->mBounds.getY0();
    }
}

void Control::makeLocalSpace(float& x, float& y) const
{
    // The inverse of makeWorldSpace: ancestors' origins come off first, top down through the
    // recursion, then this control's own.
    makeParentSpace(x, y);
    x -= mBounds.getX0();
    y -= mBounds.getY0();
}

void Control::setMouseOverCursor(bool mouseOver, WindowSystem::MouseCursor cursor)
{
    const bool was = mMouseOver;
    Control::setMouseOver(mouseOver);
    // The cursor is pushed or popped only on a change, so pushes and pops stay paired.
    if (mouseOver == was)
        return;
    if (mouseOver)
        WindowSystem::pushMouseCursor(cursor);
    else
        WindowSystem::popMouseCursor();
}

void Control::applyEnabledLook(GUIRect& rect) const
{
    GUILook::greyWhenDisabled(mEnabled, rect);
}

void Control::makeParentSpace(float& x, float& y) const
{
    // At the root the point stays as it is.
    if (mParent)
        mParent->makeLocalSpace(x, y);
}

} // namespace vesk
