#pragma once

#include "corvane/editor/EditorModule.h"
#include "corvane/gui/MenuBar.h"

namespace vesk {

// The editor's menu bar at the top of the left column. The bar fills the
// main menu; the editor sizes the main menu to the bar's height.
class MainMenu : public EditorModule
{
public:
    explicit MainMenu(Editor* editor);

    void setBounds(const GUIRect& bounds) override;

private:
    SmartReference<MenuBar> mMenuBar;
};

} // namespace vesk
