/*
 * Panel-test helpers over the harness the base fixture keeps in mHarness: begin starts it and runs
 * one frame after choosing the tab, and each click is followed by a frame so its effect is drawn
 * before the test checks.
 */
#include "support/EditorPanelTest.h"

#include "corvane/editor/app/Editor.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Menu.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"

namespace corvane_test {

EditorHarness& EditorPanelTest::begin(int tab)
{
    EditorHarness& harness = start();
    if (tab >= 0)
        harness.editor().selectTab(tab);
    harness.frame();
    return harness;
}

vesk::Scene& EditorPanelTest::scene()
{
    return *editor().mScene;
}

vesk::DocumentSceneObject& EditorPanelTest::document()
{
    return *scene().mDocument;
}

void EditorPanelTest::click(const std::array<int, 2>& point)
{
    mHarness->driver().stroke(0, {point});
    mHarness->frame();
}

void EditorPanelTest::click(const std::string& label)
{
    click(mHarness->pointOf(label));
}

int EditorPanelTest::checkedItem(const vesk::ListBox& box)
{
    const vesk::SmartReference<vesk::Menu> menu = box.getMenu();
    // The menu is used unchecked, so the box must have one; the first checked item wins.
    for (int i = 0; i < menu->getItemCount(); ++i)
        if (menu->getItem(i)->checked)
            return i;
    return -1;
}

} // namespace corvane_test
