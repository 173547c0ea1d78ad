#pragma once

#include "corvane/gui/ControlCallback.h"
#include "corvane/gui/Menu.h"
#include "corvane/gui/ValueTracker.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// A drop-down chooser bound to an int item index (-1: none): a label and
// an icon; a left press opens a pop-up menu of the items at the top of the
// tree, placed beside the box so that it stays in the window, and choosing
// an item stores its index and raises the event. Items without text are
// separator rows nobody can choose. A second press, a choice or the focus
// moving elsewhere closes the menu.
class ListBox : public ValueTracker
{
public:
    // Icon modes: the skin drawn at the right end, and whether the text is
    // drawn light with a shadow for dark backgrounds.
    enum IconMode : int { ICON_MODE_ARROW, ICON_MODE_MENU, ICON_MODE_LEGIBLE };

    // A null label leaves the text empty.
    explicit ListBox(const char* label);
    ~ListBox() override;

    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void animateSelf() override;
    void drawSelf() const override;
    void mouseDown(MouseButton button, float x, float y) override;
    // Selects the item of the bound index, with its event.
    void trackNewValue() override;

    // The item's index; a null or empty text adds a separator row.
    int addItem(const char* text);
    // An item that runs its own callback instead of the list box's step.
    int addItem(const char* text, ControlCallback callback);
    // Writes i and runs the item's event as a user's choice would; false,
    // with every item unchecked and the value kept, for an index out of
    // range or of a separator row.
    bool selectItem(int i);
    void selectItemByName(const char* name);
    void selectNone();
    void clearItems();
    int getSelectedItem() const { return mConverter->toInt(); }
    SmartReference<Menu> getMenu() const { return mMenu; }
    void setTextTracksSelectedItem(bool tracks) { mTextTracksSelectedItem = tracks; }
    void setIconMode(int mode);

    // The list box's own item step: the menu as sender, the list box as
    // user data.
    static void itemSelect(Control* sender, void* userData);

    ControlCallback mOpenCallback;
    ControlCallback mCallback;

private:
    void openMenu();

    SmartReference<Menu> mMenu;
    SmartReference<TextureResource> mIconTexture;
    bool mTextTracksSelectedItem = false;
    bool mLegible = false;
};

} // namespace vesk
