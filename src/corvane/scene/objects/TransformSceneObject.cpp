#include "corvane/scene/objects/TransformSceneObject.h"

#include "corvane/platform/core/MathUtil.h"
#include "corvane/scene/objects/PropertyRows.h"

namespace vesk {

namespace {

constexpr float sFullTurn = 2.0f * MathUtil::sPi;
const char* const sPositionLabels[3] = {"Position: X", "Y", "Z"};
const char* const sRotationLabels[3] = {"X Rotation", "Y Rotation", "Z Rotation"};

// An angle in radians as the panel shows it: degrees in [0, 360).
float panelDegrees(float radians)
{
    if (radians < 0.0f)
        radians += sFullTurn;
    // Adding 0 turns a negative zero into 0.
    return (radians + 0.0f) * MathUtil::sRadiansToDegrees;
}

} // namespace

TransformSceneObject::TransformSceneObject(Scene* scene) : SceneObject(scene)
{
    mFlags |= FLAG_TRANSFORMABLE;
}

void TransformSceneObject::transformChanged()
{
    if (mTrackGUI)
        updateGUIValues();
}

void TransformSceneObject::updateGUIValues()
{
    float angles[3];
    mLocalMatrix.getEulerAnglesYXZ(angles[0], angles[1], angles[2]);
    for (unsigned axis = 0; axis < 3; ++axis) {
        mGUIRotation[axis] = panelDegrees(angles[axis]);
        mGUIPosition[axis] = mLocalMatrix[12 + axis];
    }
}

void TransformSceneObject::placeGUI(AutoWindow* panel)
{
    updateGUIValues();
    SceneObject::placeGUI(panel);
    PropertyRows rows(this);
    for (unsigned axis = 0; axis < 3; ++axis) {
        rows.text(sPositionLabels[axis]);
        rows.valueBox(mGUIPosition[axis], onEdit, true);
    }
    rows.newRow();
    for (unsigned axis = 0; axis < 3; ++axis) {
        rows.slider(sRotationLabels[axis], 0.0f, 360.0f, 1.0f, mGUIRotation[axis], onEdit);
        rows.newRow();
    }
    rows.addDrawerTo(*panel, "Transform", !mTransformDrawerClosed);
}

void TransformSceneObject::onEdit(Control*, void* object)
{
    TransformSceneObject* self = static_cast<TransformSceneObject*>(object);
    matrix local;
    // The order that updateGUIValues reads the angles back in.
    local.rotate(self->mGUIRotation[1], 1);
    local.rotate(self->mGUIRotation[0], 0);
    local.rotate(self->mGUIRotation[2], 2);
    for (unsigned axis = 0; axis < 3; ++axis)
        local[12 + axis] = self->mGUIPosition[axis];
    self->mTrackGUI = false;
    self->mLocalMatrix = local;
    self->checkChildTransforms();
    self->mTrackGUI = true;
}

} // namespace vesk
