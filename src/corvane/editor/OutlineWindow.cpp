/*
 * Keeps the selection in the order it was made, and empties it when the scene is reverted or
 * changed.
 */
#include "corvane/editor/OutlineWindow.h"

#include <algorithm>

#include "corvane/scene/objects/SceneObject.h"

namespace vesk {

void OutlineWindow::sceneRevert()
{
    mSelection.clear();
}

void OutlineWindow::sceneChanged()
{
    mSelection.clear();
}

void OutlineWindow::select(SceneObject* object, bool add)
{
    if (!add)
        mSelection.clear();
    if (!object)
        return;
    // An object that is already held is not added again, so adding with add set never creates a
    // duplicate entry.
    const bool selected = std::any_of(mSelection.begin(), mSelection.end(),
                                      [object](const SmartReference<SceneObject>& held) { return held.get() == object; });
    if (!selected)
        mSelection.push_back(object);
}

} // namespace vesk
