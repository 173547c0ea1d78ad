#pragma once

#include <string>
#include <vector>

#include "corvane/gui/Control.h"
#include "corvane/gui/ControlCallback.h"
#include "corvane/gui/KeyShortcut.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// The pop-up menu: a vertical list of items, each with a label, an event,
// an optional shortcut shown at the right, an optional check mark and an
// optional submenu that opens to the right when the item is hovered; items
// without text are separators. A menu is found wherever it lies on screen
// and takes over a drag, so a press elsewhere (on a bar title) can slide
// onto an item and be released there. Choosing an item, by click or
// shortcut, ends an edit open in a text box (its text committed, the focus
// let go), runs its event and closes the menu (and, for a submenu, the
// menus it hangs from).
class Menu : public Control
{
public:
    enum CheckMarkMode : uint32_t {
        CHECK_MARK_TOGGLE, // each checkable item toggles its own mark
        CHECK_MARK_RADIO,  // choosing an item checks it and unchecks the rest
    };

    struct MenuItem {
        // Empty for a separator.
        std::string text;
        // Raised with the menu as sender.
        ControlCallback callback;
        SmartReference<Menu> submenu;
        KeyShortcut shortcut;
        std::string shortcutText;
        // From the menu's top edge down to the item's top.
        float top = 0.0f;
        float height = 0.0f;
        bool checked = false;
        bool checkable = false;
    };

    // closeParents: closing this menu also closes the menu it hangs from.
    explicit Menu(bool closeParents);
    ~Menu() override;

    void animateSelf() override;
    void drawSelf() const override;
    bool stealsMouseDrag() const override { return true; }
    void mouseUp(MouseButton button, float x, float y) override;
    void mouseMove(float x, float y, float dx, float dy) override;
    // Only a menu that no bar or menu runs; see runShortcuts.
    void checkShortcutSelf(const Input& input) override;

    // The new item's index.
    int addItem(const char* text, ControlCallback callback, KeyShortcut shortcut, bool checkable);
    int addSeparator();
    // The new submenu, on an item of that text ("Submenu" for none).
    SmartReference<Menu> addSubmenu(const char* text);
    void clearItems();
    // Sizes the menu and hangs it down from (x, y) of its parent's space.
    void moveTo(float x, float y);

    void setCheckMarkMode(CheckMarkMode mode) { mCheckMarkMode = mode; }
    void checkItem(int index);
    void uncheckAll();
    // Null out of range.
    const MenuItem* getItem(int index) const;
    int getItemCount() const { return static_cast<int>(mItems.size()); }
    int getHighlighted() const { return mHighlighted; }

    void highlightItem(int index);
    // The item under y of the menu's own space; -1 over none or a separator.
    int findItem(float y) const;
    // False for an invalid index; true (and nothing more) for a submenu's
    // item, which opens by hovering.
    bool selectItem(int index);
    void close();
    // Chooses the first item whose shortcut went down this frame, the
    // submenus' items in their place among the items; true when one was.
    bool runShortcuts(const Input& input);

private:
    bool validIndex(int index) const { return index >= 0 && index < getItemCount(); }
    void drawItem(const MenuItem& item, bool highlighted) const;

    SmartReference<TextureResource> mFrameSkin;
    SmartReference<TextureResource> mShadowSkin;
    SmartReference<TextureResource> mHighlightSkin;
    SmartReference<TextureResource> mSeparatorSkin;
    SmartReference<TextureResource> mSubmenuIconSkin;
    SmartReference<TextureResource> mCheckMarkSkin;
    int mHighlighted = -1;
    std::vector<MenuItem> mItems;
    CheckMarkMode mCheckMarkMode = CHECK_MARK_TOGGLE;
    bool mCloseParents;
};

} // namespace vesk
