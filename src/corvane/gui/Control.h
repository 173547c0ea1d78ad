#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/gui/Font.h"
#include "corvane/gui/GUIRect.h"
#include "corvane/platform/core/Input.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/platform/services/WindowSystem.h"
#include "cpr/src/Rect.h"

namespace vesk {

// A node of the GUI's one retained tree: every widget, window, menu and
// panel derives from it and is always held through SmartReference. A parent
// holds its children counted; a child points back with a plain pointer.
// Bounds are in the parent's space (origin at the bottom left, y up); every
// event position reaches a control in window coordinates. The virtual
// operations below are the hooks a widget overrides; the base does the
// least (nothing, false, or the plain field update).
class Control : public SmartReferenceObject
{
public:
    enum PickPriority : int32_t {
        PICK_PRIORITY_NORMAL = 0,
        // Found even outside the parent's bounds (menus).
        PICK_PRIORITY_POPUP = 1,
        // Only as a query: the popup search, then the ordinary one.
        PICK_PRIORITY_ANY = 2,
    };

    enum MouseButton : uint32_t { MOUSE_BUTTON_LEFT, MOUSE_BUTTON_MIDDLE, MOUSE_BUTTON_RIGHT, MOUSE_BUTTON_COUNT };

    Control();
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual void setBounds(const GUIRect& bounds);
    virtual void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const;
    // Asks the layout above to arrange again; containers override it.
    virtual void checkResize();
    virtual void setEnabled(bool enabled);
    virtual void setHidden(bool hidden);
    virtual void setPickable(bool pickable);
    // A null text leaves the text as it is.
    virtual void setText(const char* text);
    // False for null and for a child already here; the child is not taken
    // from another parent.
    virtual bool add(SmartReference<Control> child);
    virtual bool remove(SmartReference<Control> child);
    virtual void clear();
    // The per-frame hook; overrides call the base first.
    virtual void animateSelf();
    // Draws the control itself in its parent's space.
    virtual void drawSelf() const;
    // True to clip the children to the rectangle (whole window points).
    virtual bool getChildScissor(cpr::Rect& scissor) const;
    // (x, y) in the parent's space, edges included.
    virtual bool pickMask(float x, float y) const;
    virtual bool acceptsTabFocus() const;
    virtual bool stealsMouseDrag() const;
    virtual void mouseDown(MouseButton button, float x, float y);
    virtual void mouseUp(MouseButton button, float x, float y);
    virtual void mouseDrag(MouseButton button, float x, float y, float dx, float dy);
    virtual void mouseMove(float x, float y, float dx, float dy);
    // True when the key is consumed.
    virtual bool focusedInputKey(Input::Key key, const Input& input);
    virtual void focusedInputText(const char* text);
    // True when consumed.
    virtual bool scrollWheel(float delta);
    // True when the file is taken.
    virtual bool dropFile(const char* path, float x, float y);
    virtual void checkShortcutSelf(const Input& input);
    virtual void setFocused(bool focused);
    virtual void setMouseOver(bool mouseOver);

    const GUIRect& getBounds() const { return mBounds; }
    GUIRect& getBounds() { return mBounds; }
    bool getEnabled() const { return mEnabled; }
    bool getHidden() const { return mHidden; }
    bool getPickable() const { return mPickable; }
    const char* getText() const { return mText.c_str(); }
    Font& getFont() { return mFont; }
    const Font& getFont() const { return mFont; }
    uint32_t getChildCount() const { return static_cast<uint32_t>(mChildren.size()); }
    // Null out of range.
    SmartReference<Control> getChild(uint32_t index) const;
    // Null for the root and for a control in no tree.
    SmartReference<Control> getParent() const { return SmartReference<Control>(mParent); }
    PickPriority getPickPriority() const { return mPickPriority; }
    void setPickPriority(PickPriority priority) { mPickPriority = priority; }

    // Bounds of the desired size, the min corner kept.
    void autoSize();
    // False without a parent.
    bool removeSelf();
    // animateSelf over the whole subtree, pre-order, hidden controls too.
    void animate();
    // checkShortcutSelf over the whole subtree, pre-order.
    void checkShortcuts(const Input& input);
    void draw() const;
    // (x, y) in the parent's space; the topmost control found, or null.
    SmartReference<Control> pick(float x, float y, PickPriority priority);

    bool hasFocus(bool recursive) const;
    bool hasMouseOver(bool recursive) const;

    // From this control's own space to the window's.
    void makeWorldSpace(float& x, float& y) const;
    // From the window's space to this control's own.
    void makeLocalSpace(float& x, float& y) const;
    // From the window's space to the space the bounds are given in.
    void makeParentSpace(float& x, float& y) const;

protected:
    // The base step, plus the cursor pushed when the pointer comes over the
    // control and popped when it leaves.
    void setMouseOverCursor(bool mouseOver, WindowSystem::MouseCursor cursor);
    // Greys a frame, box, knob or icon of a disabled widget: all four corner
    // colours at half.
    void applyEnabledLook(GUIRect& rect) const;

    Control* mParent = nullptr;
    bool mFocused = false;
    bool mMouseOver = false;
    // For the widgets' own use; dispatch does not read it.
    bool mEnabled = true;
    // Neither drawn nor picked, with the whole subtree.
    bool mHidden = false;
    // False hides the control and its subtree from ordinary picking.
    bool mPickable = true;
    PickPriority mPickPriority = PICK_PRIORITY_NORMAL;
    GUIRect mBounds;
    std::string mText;
    // Drawn first to last, picked last to first. Walks go by index and
    // re-read the size, so handlers may append while a walk runs.
    std::vector<SmartReference<Control>> mChildren;
    Font mFont;

private:
    // The default font and its spacing, for a new control or one without
    // its sheet (the device refused it for memory): opened again at an
    // animate once the sheet is made, so that the control does not stay
    // without text.
    void openFont(bool newControl);
};

} // namespace vesk
