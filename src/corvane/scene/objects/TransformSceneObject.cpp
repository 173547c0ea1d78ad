#include "corvane/scene/objects/TransformSceneObject.h"

#include <algorithm>

#include "corvane/platform/core/AffineParts.h"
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

// The angles the panel shows for a transform: those of its rotation with
// the scale, shear and any mirror taken out, which are the angles the
// object is turned by (read from the scaled basis they would be wrong).
void panelAngles(const AffineParts& parts, float degrees[3])
{
    float radians[3];
    parts.mRotation.getEulerAnglesYXZ(radians[0], radians[1], radians[2]);
    for (unsigned axis = 0; axis < 3; ++axis)
        degrees[axis] = panelDegrees(radians[axis]);
}

// The rotation of the panel's angles, in the order the angles are read back in.
matrix rotationOf(const float degrees[3])
{
    matrix rotation;
    rotation.rotate(degrees[1], 1);
    rotation.rotate(degrees[0], 0);
    rotation.rotate(degrees[2], 2);
    return rotation;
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
    panelAngles(AffineParts(mLocalMatrix), mGUIRotation);
    for (unsigned axis = 0; axis < 3; ++axis)
        mGUIPosition[axis] = mLocalMatrix[12 + axis];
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
    // An edit changes only what was edited. While the angles are the ones
    // the matrix shows, its basis stays bit for bit (a typed position keeps
    // the rotation, scale and shear exactly); a changed angle replaces the
    // rotation and keeps the scale, shear and mirror of the basis.
    const AffineParts parts(self->mLocalMatrix);
    float shown[3];
    panelAngles(parts, shown);
    const bool turned = !std::equal(shown, shown + 3, self->mGUIRotation);
    matrix local = turned ? parts.withRotation(rotationOf(self->mGUIRotation)) : self->mLocalMatrix;
    for (unsigned axis = 0; axis < 3; ++axis)
        local[12 + axis] = self->mGUIPosition[axis];
    self->mTrackGUI = false;
    self->mLocalMatrix = local;
    self->checkChildTransforms();
    self->mTrackGUI = true;
}

} // namespace vesk
