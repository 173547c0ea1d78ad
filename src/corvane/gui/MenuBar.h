#pragma once

#include <vector>

#include "corvane/gui/Control.h"
#include "corvane/gui/Menu.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// The horizontal bar of named menus at the top of the editor. It opens one
// menu at a time below its title (a menu is open exactly when it is a child
// of the bar), switches menus as the pointer slides along the titles, closes
// the open menu once the focus goes elsewhere, and runs the shortcuts of
// all its menus every frame, open or not.
class MenuBar : public Control
{
public:
    struct MenuRef {
        // The title cell, from the bar's left edge.
        float x = 0.0f;
        float width = 0.0f;
        SmartReference<Menu> menu;
    };

    MenuBar();
    ~MenuBar() override;

    void getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const override;
    void animateSelf() override;
    void drawSelf() const override;
    void mouseDown(MouseButton button, float x, float y) override;
    void mouseDrag(MouseButton button, float x, float y, float dx, float dy) override;
    void mouseMove(float x, float y, float dx, float dy) override;
    void checkShortcutSelf(const Input& input) override;

    // The new menu, its title the name.
    SmartReference<Menu> addMenu(const char* name);
    // Closes the open menu and drops every menu, for a bar being rebuilt.
    void clearMenus();
    int getMenuCount() const { return static_cast<int>(mMenus.size()); }
    // Null out of range.
    const MenuRef* getMenuRef(int index) const;
    // (x, y) in window points. Over a title: toggle closes it when open and
    // opens it otherwise; without toggle it opens. Elsewhere on the bar,
    // toggle closes whatever is open.
    void pickMenu(float x, float y, bool toggle);
    void openMenu(const MenuRef& ref);

private:
    std::vector<MenuRef> mMenus;
    SmartReference<TextureResource> mBarSkin;
    SmartReference<TextureResource> mHighlightSkin;
};

} // namespace vesk
