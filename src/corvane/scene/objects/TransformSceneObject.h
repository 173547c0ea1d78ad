#pragma once

#include "corvane/scene/objects/SceneObject.h"

namespace vesk {

class Control;

// An object the user places: the gizmo attaches to it, and its properties
// show the local transform as a position and three angles in degrees. A
// scale, shear or mirror in the local matrix (imported models carry them)
// has no row of its own: the angles are read with it taken out, and edits
// keep it. Never built alone; the kinds with a place in space derive from it.
class TransformSceneObject : public SceneObject
{
public:
    explicit TransformSceneObject(Scene* scene);

    void transformChanged() override;
    // The "Transform" drawer: the local position and the rotation as three
    // angles, each edit rewriting the part of the matrix it shows.
    void placeGUI(AutoWindow* panel) override;

    // mGUIRotation and mGUIPosition from the local matrix.
    void updateGUIValues();
    // An edit of the transform controls (user data: the object): the local
    // matrix takes the GUI position, and the GUI angles when they are not
    // the ones it shows.
    static void onEdit(Control* sender, void* object);

    bool mTransformDrawerClosed = false;
    // While set, transform changes refresh the GUI values; cleared while an
    // edit writes the matrix, so the value being edited is not rewritten.
    bool mTrackGUI = true;
    float mGUIRotation[3] = {0.0f, 0.0f, 0.0f};
    float mGUIPosition[3] = {0.0f, 0.0f, 0.0f};
};

} // namespace vesk
