#pragma once

#include <cstdint>

#include "corvane/editor/EditorModule.h"

namespace vesk {

class CameraSceneObject;

// The 3D view between the side columns. It holds its place in the editor's
// children and says which camera looks at the scene: the main camera, until
// the viewport lets the user look through others.
class Viewport : public EditorModule
{
public:
    explicit Viewport(Editor* editor) : EditorModule(editor) {}

    CameraSceneObject* getCurrentCamera() const;

    // While something else owns the view (a live turntable) the count is
    // above 0 and the view takes no picks.
    void pushBusy() { ++mBusyCount; }
    void popBusy() { --mBusyCount; }
    int32_t getBusyCount() const { return mBusyCount; }

private:
    int32_t mBusyCount = 0;
};

} // namespace vesk
