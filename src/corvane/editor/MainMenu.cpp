/*
 * Builds the main menu around a single menu bar that the setBounds override keeps stretched over
 * the whole menu.
 */
#include "corvane/editor/MainMenu.h"

namespace vesk {

MainMenu::MainMenu(Editor* editor) : EditorModule(editor), mMenuBar(new MenuBar())
{
    add(mMenuBar.get());
    mMenuBar->autoSize();
    // Sizes the menu to the bar's auto-sized extent, and the override then stretches the bar to
    // match.
    setBounds(GUIRect(0.0f, 0.0f, mMenuBar->getBounds().getWidth(), mMenuBar->getBounds().getHeight()));
}

void MainMenu::setBounds(const GUIRect& bounds)
{
    Control::setBounds(bounds);
    mMenuBar->setBounds(GUIRect(0.0f, 0.0f, bounds.getWidth(), bounds.getHeight()));
}

} // namespace vesk
