#pragma once

#include <vector>

#include "corvane/editor/EditorModule.h"
#include "corvane/platform/core/SmartReference.h"

namespace vesk {

class SceneObject;

// The "Scene" tab's panel. It holds its place in the editor's children and
// keeps the selection that the editor's commands work on: the objects in
// the order they were selected. The selection goes whenever the scene's
// objects are replaced.
class OutlineWindow : public EditorModule
{
public:
    explicit OutlineWindow(Editor* editor) : EditorModule(editor) {}

    void sceneRevert() override;
    void sceneChanged() override;

    // The object alone, or added to the selection; null alone clears it.
    void select(SceneObject* object, bool add);
    const std::vector<SmartReference<SceneObject>>& getSelection() const { return mSelection; }

private:
    std::vector<SmartReference<SceneObject>> mSelection;
};

} // namespace vesk
