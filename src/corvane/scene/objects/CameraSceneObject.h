#pragma once

#include <string>
#include <vector>

#include "corvane/gui/ListBox.h"
#include "corvane/platform/core/View.h"
#include "corvane/scene/view/DepthOfField.h"
#include "corvane/scene/view/PostEffect.h"
#include "corvane/scene/objects/TransformSceneObject.h"

namespace vesk {

// A camera of the scene; the one with the built-in flag is the main camera.
// It holds the view the renderers copy, the navigation the viewport drives
// (fly, pan, dolly, orbit about a pivot in front of it, zoom), and the depth
// of field and post effect applied to what it sees. The View's transform
// always mirrors the object's world transform.
class CameraSceneObject : public TransformSceneObject
{
public:
    static constexpr uint32_t sType = fourCC("CAMO");
    // The field of view, in degrees, wherever it is set.
    static constexpr float sMinFieldOfView = 0.1f;
    static constexpr float sMaxFieldOfView = 150.0f;

    // Not added to the scene: the caller names and adds it.
    explicit CameraSceneObject(Scene* scene);

    uint32_t getType() const override { return sType; }
    // Keeps the View, the angles and a sticky focus distance current.
    void transformChanged() override;
    // Only while the guides are shown, only rays heading towards the camera
    // from somewhere else.
    bool rayIntersect(const vect& origin, const vect& direction, float& distance, bool guidesHidden) const override;
    // The transform, then the "Control", "Lens" and "Post Effect" drawers;
    // building it lists the presets again.
    void placeGUI(AutoWindow* panel) override;
    // "CamSO" after the base blocks.
    bool write(Serializer& out) const override;
    void read(Serializer& in) override;

    // Fly and pan speeds; with their auto flags on, recomputed from the
    // scene's box (and for panning the camera's distance) on every call.
    float getMoveSpeed();
    float getPanSpeed();

    // Navigation, in the camera's local axes.
    void move(const vect& amount);
    void panRight(float amount);
    void panUp(float amount);
    // Orbit style: dollies towards or away from the pivot; else moves back.
    void panBackward(float amount);
    // Degrees; orbit style turns about the pivot, else in place (scaled by
    // the field of view, so a narrow lens turns slowly).
    void pitch(float degrees);
    void yaw(float degrees);
    void setTransformFromAngles();
    // Narrows the field of view by the fraction amount; the transform stays.
    void zoom(float amount);
    // Looks at the box's centre from 1.4 diagonals away, orientation kept,
    // and orbits about it; nearer when floats do not reach that far, so the
    // camera stays finite whatever the box. A box empty on every axis
    // changes nothing.
    void frameBounds(const AxisBounds& bounds);

    float getOrbitRadius() const { return mOrbitRadius; }
    void setOrbitRadius(float radius);
    // The focus moves to the point (the viewport's focus pick).
    void setFocusPoint(const vect& point);
    // Degrees, kept within [sMinFieldOfView, sMaxFieldOfView]; a value that
    // is not finite keeps the current one. The focal length follows.
    void setFieldOfView(float degrees);

    // What the properties panel's controls call once they have written the
    // value they are bound to (the user data is the camera).
    static void onChangeAutoSpeedCalc(Control* sender, void* camera);
    static void onChangeFOV(Control* sender, void* camera);
    static void onChangeFocalLength(Control* sender, void* camera);
    static void onToggleAutoFocus(Control* sender, void* camera);
    static void onChangeFocalDist(Control* sender, void* camera);
    // The aperture list's and the preset list's choices.
    static void onChangeApertureShape(Control* sender, void* camera);
    static void onPresetPost(Control* sender, void* camera);
    // File panels: an image as the aperture, a post effect read or saved.
    static void onCustomApertureShape(Control* sender, void* camera);
    static void onLoadPost(Control* sender, void* camera);
    static void onSavePost(Control* sender, void* camera);
    // The list boxes' choices by index: an entry of sPresetApertures (any
    // other index loads the default circle), and "Default" (0), the
    // separator (1) or an entry of sPresetPostFiles from 2 on.
    void selectAperture(int index);
    void selectPostPreset(int index);

    // Refills both preset lists from their folders, as each building of the
    // panel does.
    static void listPresets();
    // The entry of sPresetApertures equal to the aperture's path, or -1.
    int findApertureEntry() const;

    // The contents of "data/post" and "data/texture/aperture" as last listed.
    static std::vector<std::string> sPresetPostFiles;
    static std::vector<std::string> sPresetApertures;

    View mView;
    DepthOfField mDOF;
    PostEffect mPostEffect;
    bool mOrbitStyle = true;
    bool mAutoMoveSpeed = true;
    bool mAutoPanSpeed = true;
    // Scene units per unit of fly and pan input.
    float mMoveSpeed = 0.2f;
    float mPanSpeed = 0.004f;
    // The pivot lies at position - radius x local Z axis.
    float mOrbitRadius = 0.0f;
    // Pitch, yaw and roll in degrees, derived from the local matrix.
    float mAngles[3] = {0.0f, 0.0f, 0.0f};
    // While set, the focus distance follows the world-space focus point.
    bool mStickyFocus = false;
    vect mFocusPoint = vect(0.0f, 0.0f, 0.0f, 0.0f);
    // Millimetres for a 24 mm frame, in step with the field of view.
    float mFocalLength;
    // The panel's aperture chooser, cleared when the user loads a shape of
    // their own. Counted, so a camera outliving its panel never reaches a
    // freed list box.
    SmartReference<ListBox> mApertureList;

private:
    // The point at the focus distance straight ahead becomes the focus point.
    void placeFocusPoint();
    // The focus distance from the focus point and the View's transform.
    void followFocusPoint();
    // Local position += offset, then the transform handling.
    void moveBy(const vect& offset);
};

} // namespace vesk
