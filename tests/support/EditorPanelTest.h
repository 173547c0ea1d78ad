#pragma once

#include <array>
#include <string>

#include "support/EditorHarnessTest.h"

namespace vesk {
class DocumentSceneObject;
class ListBox;
class Scene;
} // namespace vesk

namespace corvane_test {

// The fixture of tests of the editor's panels: the editor started with a
// tab of its side column shown, and what such tests reach and do.
class EditorPanelTest : public EditorHarnessTest
{
protected:
    // Starts the editor, shows the tab (a negative one leaves the first
    // start's) and runs a frame.
    EditorHarness& begin(int tab = -1);

    vesk::Editor& editor() { return mHarness->editor(); }
    vesk::Scene& scene();
    vesk::DocumentSceneObject& document();

    // A click at a window point, or at the visible control showing the
    // text, then a frame.
    void click(const std::array<int, 2>& point);
    void click(const std::string& label);

    // The index of the list's checked item; -1 when none is.
    static int checkedItem(const vesk::ListBox& box);
};

} // namespace corvane_test
