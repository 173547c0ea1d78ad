/*
 * A scene camera that flies, pans, orbits and frames boxes by rewriting its local matrix. The
 * orbit pivot lies mOrbitRadius ahead along the view axis, which is the negated third column.
 * transformChanged derives per-axis Euler angles in degrees, copies the world transform into the
 * view and, with sticky focus, recomputes the focus distance from the fixed focus point. The
 * panel's control, lens and post drawers edit members directly, and static handlers get the camera
 * through their user pointer. write and read keep a labelled block whose field order they share.
 */
#include "corvane/scene/objects/CameraSceneObject.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/services/FileFailureBox.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/scene/objects/BlockField.h"
#include "corvane/scene/view/PickSphere.h"
#include "corvane/scene/objects/PropertyRows.h"
#include "corvane/scene/objects/Scene.h"

namespace vesk {

// Shared by every camera and refilled by listPresets on each panel build; list indices and
// findApertureEntry refer to positions in these vectors.
std::vector<std::string> CameraSceneObject::sPresetPostFiles;
std::vector<std::string> CameraSceneObject::sPresetApertures;

namespace {

using Camera = CameraSceneObject;

// Fields are found by these labels when reading, so changing one leaves the field of existing
// files unread.
constexpr Serializer::FieldLabel sCameraBlock = Serializer::makeLabel("CamSO");
constexpr Serializer::FieldLabel sFieldOfViewField = Serializer::makeLabel("camFOV");
constexpr Serializer::FieldLabel sMatrixField = Serializer::makeLabel("camMat");
constexpr Serializer::FieldLabel sPostEffectField = Serializer::makeLabel("pfx");
constexpr Serializer::FieldLabel sFocusPointField = Serializer::makeLabel("dofFpt");
constexpr Serializer::FieldLabel sApertureField = Serializer::makeLabel("dofShape");
// Older files keep the orbit radius in a block of its own, announced by
// either of these fields.
constexpr Serializer::FieldLabel sControllerMarkers[] = {Serializer::makeLabel("camCtl"),
                                                         Serializer::makeLabel("control")};
// Read by read only when one of the markers above was present.
constexpr Serializer::FieldLabel sControllerBlock = Serializer::makeLabel("CamSOCtl");
constexpr Serializer::FieldLabel sRadiusField = Serializer::makeLabel("radius");

const char* const sApertureFolder = "data/texture/aperture";
const char* const sPostFolder = "data/post";

// Pitch is held to plus or minus this many degrees.
constexpr float sPitchLimit = 90.0f;
// The orbit radius is scaled by multiplying, and a radius of 0 would never grow again.
constexpr float sMinOrbitRadius = 1e-10f;
// Below this squared distance the ray starts at the camera itself.
constexpr float sMinPickDistanceSquared = 1e-9f;
// How far frameBounds stands back, in box diagonals.
constexpr float sFrameDistance = 1.4f;

using Field = BlockField<Camera>;

// The labels here are the names fields are stored under.
const Field sNavigationFields[] = {
    Field::of<&Camera::mOrbitStyle>("orbit"),       Field::of<&Camera::mOrbitRadius>("orbitR"),
    Field::of<&Camera::mAutoMoveSpeed>("autoMov"),  Field::of<&Camera::mAutoPanSpeed>("autoPan"),
    Field::of<&Camera::mMoveSpeed>("velMov"),       Field::of<&Camera::mPanSpeed>("velPan"),
    Field::of<&Camera::mAngles>("angles"),
};

const Field sFocusFields[] = {
    Field::of<&Camera::mDOF, &DepthOfField::mEnabled>("dofOn"),
    Field::of<&Camera::mDOF, &DepthOfField::mFocusDistance>("dofFdist"),
    Field::of<&Camera::mStickyFocus>("dofFauto"),
};

const Field sBlurFields[] = {
    Field::of<&Camera::mDOF, &DepthOfField::mNearBlur>("dofFront"),
    Field::of<&Camera::mDOF, &DepthOfField::mFarBlur>("dofBack"),
    Field::of<&Camera::mDOF, &DepthOfField::mMaxBokehSize>("dofMax"),
    Field::of<&Camera::mDOF, &DepthOfField::mApertureRotation>("dofRot"),
    Field::of<&Camera::mDOF, &DepthOfField::mSwirl>("dofSwirl"),
};

// The largest side of the box, when it is not empty on every axis.
bool largestSide(const AxisBounds& box, float& side)
{
    // An axis whose max is below its min is empty and skipped. Example: min (0,0,0), max (4,2,-1)
    // gives side 4 from x. A point box is filled with side 0.
    bool filled = false;
    side = 0.0f;
    for (unsigned axis = 0; axis < 3; ++axis) {
        if (box.max[axis] >= box.min[axis]) {
            filled = true;
            side = std::max(side, box.max[axis] - box.min[axis]);
        }
    }
    return filled;
}

// Halved before they are added, so that a box as wide as floats reach has a
// centre.
vect boxCentre(const AxisBounds& box)
{
    // Example: min -3e38 and max 3e38 would overflow to infinity if added first; halving first
    // gives 0.
    return vect(0.5f * box.min[0] + 0.5f * box.max[0], 0.5f * box.min[1] + 0.5f * box.max[1],
                0.5f * box.min[2] + 0.5f * box.max[2], 1.0f);
}

// The box in double, its sides held to the float range (a model may reach
// past it), and an axis the box is empty on taken as the point 0; false
// when it is empty on every axis.
bool heldBox(const AxisBounds& box, double low[3], double high[3])
{
    constexpr double largest = std::numeric_limits<float>::max();
    bool filled = false;
    for (unsigned axis = 0; axis < 3; ++axis) {
        low[axis] = high[axis] = 0.0;
        if (box.max[axis] >= box.min[axis]) {
            // Clamping in double keeps a side of float infinity finite.
            low[axis] = std::clamp<double>(box.min[axis], -largest, largest);
            high[axis] = std::clamp<double>(box.max[axis], -largest, largest);
            filled = true;
        }
    }
    return filled;
}

// One file chosen in an open panel; false when cancelled.
bool chooseFile(std::string& path, const FileType::TypeList& types)
{
    std::vector<std::string> chosen;
    // Cancelling and an empty selection both give false; with multiple selection off only the
    // first path is used.
    if (!FileSystem::fileOpen(chosen, types, false) || chosen.empty())
        return false;
    path = chosen.front();
    return true;
}

// One item per preset file, named without its folder and extension.
void addPresetItems(ListBox& list, const std::vector<std::string>& paths)
{
    // Example: "a/b/Warm.png" becomes "Warm".
    for (const std::string& path : paths)
        list.addItem(FilePath::removeFileExtension(FilePath::removeDirectory(path.c_str()).c_str()).c_str());
}

// The navigation settings the viewport flies, pans and orbits with.
void placeControlDrawer(Camera& camera, AutoWindow& panel)
{
    PropertyRows rows(&camera);
    // Each speed's keys, dimmed, on a row of their own under it: beside it
    // they leave the value no room in the panel's width.
    rows.text("Move Speed:");
    rows.valueBox(camera.mMoveSpeed);
    // The Auto boxes recompute both speeds at once through onChangeAutoSpeedCalc.
    rows.checkBox("Auto", camera.mAutoMoveSpeed, Camera::onChangeAutoSpeedCalc);
    rows.newRow();
    rows.text("(W,A,S,D + Q,E)", 0.6f);
    rows.newRow();
    rows.text("Pan Speed:");
    rows.valueBox(camera.mPanSpeed);
    rows.checkBox("Auto", camera.mAutoPanSpeed, Camera::onChangeAutoSpeedCalc);
    rows.newRow();
    rows.text("(Alt + Middle)", 0.6f);
    rows.newRow();
    rows.checkBox("Orbit Style", camera.mOrbitStyle);
    rows.gap();
    rows.text("Orbit Distance:");
    rows.valueBox(camera.mOrbitRadius);
    // The orbit distance box edits mOrbitRadius directly, without setOrbitRadius's floor at 0.
    rows.addDrawerTo(panel, "Control");
}

void placeLensDrawer(Camera& camera, AutoWindow& panel)
{
    PropertyRows rows(&camera);
    DepthOfField& dof = camera.mDOF;
    // 0xBA is the GUI font's degree mark. The range starts where the field
    // of view may: at 0 the projection would break.
    rows.slider("Field of View (\xBA)", Camera::sMinFieldOfView, Camera::sMaxFieldOfView, 2.0f,
                camera.mView.mFieldOfView, Camera::onChangeFOV);
    rows.text("mm:");
    // Edits mFocalLength; the handler turns it into a field of view and clamps it.
    rows.valueBox(camera.mFocalLength, Camera::onChangeFocalLength);
    rows.newRow();
    rows.checkBox("Depth of Field", dof.mEnabled);
    rows.gap();
    rows.checkBox("Sticky Focus", camera.mStickyFocus, Camera::onToggleAutoFocus);
    rows.newRow();
    // With sticky focus, moving this slider moves the focus point to the new distance.
    rows.slider("Focus Distance", 0.0f, 10000.0f, 5.0f, dof.mFocusDistance, Camera::onChangeFocalDist);
    rows.newRow();
    // The rows hold references, so each slider writes straight into the camera's depth of field
    // settings.
    const struct
    {
        const char* label;
        float maximum;
        float exponent;
        float& value;
    } blurRows[] = {
        {"Near Blur", 32.0f, 2.0f, dof.mNearBlur},
        {"Far Blur", 32.0f, 2.0f, dof.mFarBlur},
        {"Max Bokeh Size", 4.0f, 1.5f, dof.mMaxBokehSize},
        {"Swirl Vignette", 1.0f, 1.0f, dof.mSwirl},
    };
    for (const auto& row : blurRows) {
        rows.slider(row.label, 0.0f, row.maximum, row.exponent, row.value);
        rows.newRow();
    }
    // Built empty and unbound to any value, then filled from the shared preset list.
    camera.mApertureList = rows.listBox("Aperture", {}, nullptr);
    addPresetItems(*camera.mApertureList, Camera::sPresetApertures);
    // Marked before the handler is set: building shows the aperture, it
    // does not load it again.
    const int entry = camera.findApertureEntry();
    if (entry >= 0)
        camera.mApertureList->selectItem(entry);
    // Any selection from here on imports the chosen aperture.
    camera.mApertureList->mCallback.handler = Camera::onChangeApertureShape;
    rows.gap();
    // A loaded custom file clears the list's selection in onCustomApertureShape.
    rows.smallButton("Load...", Camera::onCustomApertureShape);
    rows.newRow();
    rows.slider("Aperture Rotation", 0.0f, 360.0f, 1.0f, dof.mApertureRotation);
    rows.newRow();
    rows.addDrawerTo(panel, "Lens");
}

// One slider row of a post drawer over [0, maximum]; the fourth component
// of a colour setting is its strength, with a well on the colour itself.
struct PostSlider
{
    const char* label;
    float maximum;
    float exponent;
    float& value;
    // Null for settings without a colour, which then get no well.
    float* colour = nullptr;
};

template <size_t N>
void placePostSliders(PropertyRows& rows, const PostSlider (&sliders)[N])
{
    for (const PostSlider& row : sliders) {
        rows.slider(row.label, 0.0f, row.maximum, row.exponent, row.value);
        if (row.colour)
            rows.colorWell(row.colour);
        rows.newRow();
    }
}

template <size_t N>
void placePostDrawer(Camera& camera, AutoWindow& panel, const char* title, const PostSlider (&sliders)[N])
{
    PropertyRows rows(&camera);
    placePostSliders(rows, sliders);
    rows.addDrawerTo(panel, title, true, true);
}

void placePostEffectDrawer(Camera& camera, AutoWindow& panel)
{
    PropertyRows rows(&camera);
    rows.smallButton("Load...", Camera::onLoadPost);
    rows.smallButton("Save...", Camera::onSavePost);
    rows.gap();
    // A menu more than a choice: it always shows no selection.
    SmartReference<ListBox> presets = rows.listBox("Presets", {"Default", ""}, nullptr, Camera::onPresetPost);
    presets->setIconMode(ListBox::ICON_MODE_MENU);
    addPresetItems(*presets, Camera::sPresetPostFiles);
    rows.newRow();
    PostEffect& post = camera.mPostEffect;
    // A second set of rows that becomes a drawer nested in the post drawer.
    PropertyRows colour(&camera);
    colour.listBox("Tone Mapping", {"Linear", "Reinhard"}, &post.mToneMap);
    colour.newRow();
    // Exposure is the w of mBrightness, and the well edits its x, y and z.
    colour.slider("Exposure", 0.0f, 100.0f, 4.0f, post.mBrightness.w);
    colour.colorWell(&post.mBrightness.x);
    colour.newRow();
    // Contrast below 1 flattens, above 1 steepens: the knob's middle is 1.
    colour.slider("Contrast", 0.0f, 2.0f, 3.0f, post.mContrast.w)->setLogScaleCenter(1.0f);
    colour.colorWell(&post.mContrast.x);
    colour.newRow();
    placePostSliders(colour, {{"Contrast Center", 1.0f, 1.0f, post.mBias.w, &post.mBias.x},
                              {"Saturation", 4.0f, 3.0f, post.mSaturation.w, &post.mSaturation.x}});
    // The nested drawers go into the post drawer's own rows, not the panel.
    colour.addDrawerTo(rows.getRows(), "Color", true, true);
    placePostDrawer(camera, rows.getRows(), "Sharpness",
                    {{"Strength", 10.0f, 3.0f, post.mSharpen}, {"Limit", 1.0f, 1.0f, post.mSharpenLimit}});
    placePostDrawer(camera, rows.getRows(), "Bloom",
                    {{"Brightness", 10.0f, 5.0f, post.mBloomColor.w, &post.mBloomColor.x},
                     {"Size", 0.5f, 1.0f, post.mBloomSize}});
    placePostDrawer(camera, rows.getRows(), "Vignette",
                    {{"Strength", 2.0f, 2.0f, post.mVignette.w, &post.mVignette.x},
                     {"Softness", 1.0f, 0.5f, post.mVignetteCurve}});
    placePostDrawer(camera, rows.getRows(), "Grain",
                    {{"Strength", 1.0f, 1.5f, post.mGrain}, {"Sharpness", 1.0f, 1.0f, post.mGrainSharpness}});
    // Placed last, after its nested drawers are added.
    rows.addDrawerTo(panel, "Post Effect");
}

} // namespace

CameraSceneObject::CameraSceneObject(Scene* scene) : TransformSceneObject(scene), mFocalLength(mView.getFocalLength())
{
    // Cameras are placed by looking through them, rarely by numbers.
    mTransformDrawerClosed = true;
    // With the auto flags set, both speeds start from the scene's bounds.
    mMoveSpeed = getMoveSpeed();
    mPanSpeed = getPanSpeed();
}

void CameraSceneObject::transformChanged()
{
    TransformSceneObject::transformChanged();
    float radians[3];
    // mAngles holds one angle per axis: 0 is pitch about x, 1 yaw about y, 2 roll about z, as
    // setTransformFromAngles uses them.
    mLocalMatrix.getEulerAnglesYXZ(radians[0], radians[1], radians[2]);
    for (unsigned axis = 0; axis < 3; ++axis)
        mAngles[axis] = radians[axis] * MathUtil::sRadiansToDegrees;
    // The view draws from the world transform, so a parent's movement reaches it too.
    mView.mTransform = getWorldTransform();
    if (mStickyFocus)
        followFocusPoint();
}

bool CameraSceneObject::rayIntersect(const vect& origin, const vect& direction, float& distance,
                                     bool guidesHidden) const
{
    // Refuses when guides are hidden, when the origin is at the camera, or when the ray does not
    // head toward the camera. A NaN fails the last test too.
    if (guidesHidden || origin.dot(origin) < sMinPickDistanceSquared || !(origin.dot(direction) < 0.0f))
        return false;
    return PickSphere::hit(origin, direction, distance);
}

float CameraSceneObject::getMoveSpeed()
{
    if (!mAutoMoveSpeed)
        return mMoveSpeed;
    AxisBounds box;
    mScene->findBounds(box);
    float side = 0.0f;
    // Speed is a fifth of the largest side, or 0.2 for a point box; an empty scene keeps the last
    // speed. Example: side 50 gives 10.
    if (largestSide(box, side))
        mMoveSpeed = side > 0.0f ? 0.2f * side : 0.2f;
    return mMoveSpeed;
}

float CameraSceneObject::getPanSpeed()
{
    if (!mAutoPanSpeed)
        return mPanSpeed;
    AxisBounds box;
    mScene->findBounds(box);
    float side = 0.0f;
    if (largestSide(box, side)) {
        if (side <= 0.0f)
            side = 1.0f;
        // How far the camera stands behind the box centre along its view axis.
        const float behind = mView.mTransform.getColumn(2).dot(mView.mTransform.getColumn(3) - boxCentre(box));
        // Example: side 10, 20 behind the centre and a field of view of 45 give (2 + 1) * (1 * 10
        // * 0.004) = 0.12.
        mPanSpeed = (behind / side + 1.0f) * (mView.mFieldOfView / 45.0f * side * 0.004f);
    }
    return mPanSpeed;
}

void CameraSceneObject::moveBy(const vect& offset)
{
    mLocalMatrix.setColumn(3, mLocalMatrix.getColumn(3) + offset);
    checkChildTransforms();
}

void CameraSceneObject::move(const vect& amount)
{
    const float speed = getMoveSpeed();
    // The camera's own axes: x right, y up, z backward, so a positive z moves away from what it
    // views.
    const vect offset = mLocalMatrix.getColumn(0) * amount.x + mLocalMatrix.getColumn(1) * amount.y +
                        mLocalMatrix.getColumn(2) * amount.z;
    moveBy(offset * speed);
}

void CameraSceneObject::panRight(float amount)
{
    // Pan speed grows with distance from the scene's centre, so far-off views pan faster.
    moveBy(mLocalMatrix.getColumn(0) * (getPanSpeed() * amount));
}

void CameraSceneObject::panUp(float amount)
{
    moveBy(mLocalMatrix.getColumn(1) * (getPanSpeed() * amount));
}

void CameraSceneObject::panBackward(float amount)
{
    const vect back = mLocalMatrix.getColumn(2);
    if (!mOrbitStyle) {
        moveBy(back * (getPanSpeed() * amount));
        return;
    }
    // Orbit style keeps the pivot fixed and scales the radius by 5% per unit. Example: radius 10
    // with amount 2 gives 11; amount -20 would give 0 and is held at sMinOrbitRadius.
    const vect pivot = mLocalMatrix.getColumn(3) - back * mOrbitRadius;
    mOrbitRadius = std::max(mOrbitRadius * (1.0f + 0.05f * amount), sMinOrbitRadius);
    mLocalMatrix.setColumn(3, pivot + back * mOrbitRadius);
    checkChildTransforms();
}

void CameraSceneObject::pitch(float degrees)
{
    // Free look turns more slowly when zoomed in. Example: a field of view of 27.5 turns at half
    // speed.
    const float scale = mOrbitStyle ? 1.0f : mView.mFieldOfView / 55.0f;
    mAngles[0] = std::clamp(mAngles[0] + scale * degrees, -sPitchLimit, sPitchLimit);
    setTransformFromAngles();
}

void CameraSceneObject::yaw(float degrees)
{
    const float scale = mOrbitStyle ? 1.0f : mView.mFieldOfView / 55.0f;
    // fmod keeps the yaw's sign, so it stays within (-360, 360).
    mAngles[1] = std::fmod(mAngles[1] + scale * degrees, 360.0f);
    setTransformFromAngles();
}

void CameraSceneObject::setTransformFromAngles()
{
    // With orbit style the rotation is about the pivot; otherwise the radius is 0 and the camera
    // turns in place.
    const float radius = mOrbitStyle ? mOrbitRadius : 0.0f;
    const vect pivot = mLocalMatrix.getColumn(3) - mLocalMatrix.getColumn(2) * radius;
    matrix turned;
    // Yaw, then pitch, then roll, the YXZ order transformChanged reads the angles back in.
    turned.rotate(mAngles[1], 1);
    turned.rotate(mAngles[0], 0);
    turned.rotate(mAngles[2], 2);
    // The eye is set back onto the pivot along the new backward axis.
    turned.setColumn(3, pivot + turned.getColumn(2) * radius);
    mLocalMatrix = turned;
    checkChildTransforms();
}

void CameraSceneObject::zoom(float amount)
{
    // Example: amount 0.1 narrows the view by a tenth; setFieldOfView clamps the result.
    setFieldOfView((1.0f - amount) * mView.mFieldOfView);
}

void CameraSceneObject::frameBounds(const AxisBounds& bounds)
{
    // Worked in double, so that the camera stays finite however large the
    // box: a box whose diagonal floats cannot hold is framed from as far as
    // they reach.
    double low[3], high[3];
    // A box empty on every axis leaves the camera where it is.
    if (!heldBox(bounds, low, high))
        return;
    matrix world = getWorldTransform();
    const vect back = world.getColumn(2);
    const vect eye = world.getColumn(3);
    const double backs[3] = {back.x, back.y, back.z};
    const double eyes[3] = {eye.x, eye.y, eye.z};
    double centre[3], diagonal2 = 0.0, distance2 = 0.0;
    for (unsigned axis = 0; axis < 3; ++axis) {
        centre[axis] = 0.5 * (low[axis] + high[axis]);
        diagonal2 += (high[axis] - low[axis]) * (high[axis] - low[axis]);
        distance2 += (eyes[axis] - centre[axis]) * (eyes[axis] - centre[axis]);
    }
    constexpr double largest = std::numeric_limits<float>::max();
    // Stands back 1.4 diagonals, or 1.4 times the current eye distance for a point box. Example: a
    // box 3 by 4 by 0 has diagonal 5, giving radius 7.
    double radius = std::min(largest, sFrameDistance * std::sqrt(diagonal2 > 0.0 ? diagonal2 : distance2));
    for (unsigned axis = 0; axis < 3; ++axis)
        if (backs[axis] != 0.0)
            radius = std::min(radius, (largest - std::fabs(centre[axis])) / std::fabs(backs[axis]));
    // Orbiting afterwards then pivots on the box centre.
    mOrbitRadius = float(radius);
    world.setColumn(3, vect(float(centre[0] + backs[0] * radius), float(centre[1] + backs[1] * radius),
                            float(centre[2] + backs[2] * radius), 1.0f));
    // Only the position changes; the orientation is kept.
    setWorldTransform(world);
}

void CameraSceneObject::setOrbitRadius(float radius)
{
    // A negative radius becomes 0.
    mOrbitRadius = radius < 0.0f ? 0.0f : radius;
}

void CameraSceneObject::setFocusPoint(const vect& point)
{
    mFocusPoint = point;
    followFocusPoint();
}

void CameraSceneObject::followFocusPoint()
{
    const vect back = mView.mTransform.getColumn(2);
    // Distance of the focus point ahead along the view axis; negative when the point is behind the
    // camera.
    mDOF.mFocusDistance = -back.dot(mFocusPoint - mView.mTransform.getColumn(3));
}

void CameraSceneObject::placeFocusPoint()
{
    // The inverse of followFocusPoint: puts the point at the focus distance ahead of the eye.
    mFocusPoint = mView.mTransform.getColumn(3) - mView.mTransform.getColumn(2) * mDOF.mFocusDistance;
}

void CameraSceneObject::setFieldOfView(float degrees)
{
    // A field of view of 0 or less has no focal length and no projection.
    if (std::isfinite(degrees))
        mView.mFieldOfView = std::clamp(degrees, sMinFieldOfView, sMaxFieldOfView);
    mFocalLength = mView.getFocalLength();
}

void CameraSceneObject::placeGUI(AutoWindow* panel)
{
    TransformSceneObject::placeGUI(panel);
    // The preset folders are reread each time the panel is built.
    listPresets();
    mFocalLength = mView.getFocalLength();
    placeControlDrawer(*this, *panel);
    placeLensDrawer(*this, *panel);
    placePostEffectDrawer(*this, *panel);
}

void CameraSceneObject::onChangeAutoSpeedCalc(Control*, void* camera)
{
    Camera* self = static_cast<Camera*>(camera);
    self->getPanSpeed();
    self->getMoveSpeed();
}

void CameraSceneObject::onChangeFOV(Control*, void* camera)
{
    Camera* self = static_cast<Camera*>(camera);
    const float wanted = self->mView.mFieldOfView;
    // The focal length still holds the last good field of view.
    self->mView.setFocalLength(self->mFocalLength);
    // The slider has already written its raw value into the view. Restoring from the focal length
    // first means a value setFieldOfView ignores cannot stay.
    self->setFieldOfView(wanted);
}

void CameraSceneObject::onChangeFocalLength(Control*, void* camera)
{
    Camera* self = static_cast<Camera*>(camera);
    // A scratch view converts focal length to field of view without touching the camera's own
    // view.
    View lens;
    lens.setFocalLength(self->mFocalLength);
    self->setFieldOfView(lens.mFieldOfView);
}

void CameraSceneObject::onToggleAutoFocus(Control*, void* camera)
{
    Camera* self = static_cast<Camera*>(camera);
    if (self->mStickyFocus)
        self->placeFocusPoint();
}

void CameraSceneObject::onChangeFocalDist(Control* sender, void* camera)
{
    // Both keep the focus point at the current distance when focus is sticky.
    onToggleAutoFocus(sender, camera);
}

void CameraSceneObject::onChangeApertureShape(Control* sender, void* camera)
{
    static_cast<Camera*>(camera)->selectAperture(static_cast<ListBox*>(sender)->getSelectedItem());
}

void CameraSceneObject::onCustomApertureShape(Control*, void* camera)
{
    Camera* self = static_cast<Camera*>(camera);
    std::string path;
    if (!chooseFile(path, FileType::IMAGE_ALL))
        return;
    self->mDOF.importAperture(path.c_str());
    // A file of the user's own is none of the listed shapes.
    if (self->mApertureList)
        self->mApertureList->selectNone();
}

void CameraSceneObject::onPresetPost(Control* sender, void* camera)
{
    ListBox* presets = static_cast<ListBox*>(sender);
    static_cast<Camera*>(camera)->selectPostPreset(presets->getSelectedItem());
    // Cleared right away, so the same preset can be picked again.
    presets->selectNone();
}

void CameraSceneObject::onLoadPost(Control*, void* camera)
{
    std::string path;
    if (chooseFile(path, FileType::TYPE_CVPOST))
        static_cast<Camera*>(camera)->mPostEffect.fromFile(path.c_str());
}

void CameraSceneObject::onSavePost(Control*, void* camera)
{
    std::string path;
    if (!FileSystem::fileSave(path, FileType::TYPE_CVPOST, nullptr))
        return;
    // Cleared so that the reason shown comes only from toFile.
    errno = 0;
    if (static_cast<Camera*>(camera)->mPostEffect.toFile(path.c_str()))
        return;
    // Saved before logging, which may change errno.
    const int error = errno;
    Log::error("cannot write post effect preset %s", path.c_str());
    FileFailureBox::show({"Preset Not Saved", "The post effect preset could not be saved to", ""}, path,
                         FileFailureBox::writeReason(error));
}

void CameraSceneObject::selectAperture(int index)
{
    const bool listed = index >= 0 && static_cast<size_t>(index) < sPresetApertures.size();
    // An index outside the list, such as -1 for no selection, passes null.
    mDOF.importAperture(listed ? sPresetApertures[index].c_str() : nullptr);
}

void CameraSceneObject::selectPostPreset(int index)
{
    // "Default" and the separator both reset.
    if (index <= 1) {
        mPostEffect.reset();
        return;
    }
    // List items 0 and 1 are not files, so item 2 is the first file.
    const size_t entry = static_cast<size_t>(index - 2);
    if (entry < sPresetPostFiles.size())
        mPostEffect.fromFile(sPresetPostFiles[entry].c_str());
}

void CameraSceneObject::listPresets()
{
    sPresetApertures.clear();
    FileSystem::listDirectory(sPresetApertures, sApertureFolder, FileType::IMAGE_ALL);
    sPresetPostFiles.clear();
    FileSystem::listDirectory(sPresetPostFiles, sPostFolder, FileType::TYPE_CVPOST);
}

int CameraSceneObject::findApertureEntry() const
{
    // Exact path match; -1 for a custom file or none.
    const auto at = std::find(sPresetApertures.begin(), sPresetApertures.end(), mDOF.mAperturePath);
    return at == sPresetApertures.end() ? -1 : static_cast<int>(at - sPresetApertures.begin());
}

bool CameraSceneObject::write(Serializer& out) const
{
    if (!SceneObject::write(out))
        return false;
    // Field order must match what read expects.
    WriteBlock block(sCameraBlock, out);
    block.write(sFieldOfViewField, &mView.mFieldOfView, 1);
    block.write(sMatrixField, &mView.mTransform, 1);
    Field::writeAll(block, sNavigationFields, *this);
    std::string text;
    mPostEffect.toString(text);
    block.write(sPostEffectField, &text, 1);
    Field::writeAll(block, sFocusFields, *this);
    block.write(sFocusPointField, &mFocusPoint, 1);
    Field::writeAll(block, sBlurFields, *this);
    block.write(sApertureField, &mDOF.mAperturePath, 1);
    // The block's commit decides the result.
    return block.commit();
}

void CameraSceneObject::read(Serializer& in)
{
    SceneObject::read(in);
    // Set on every read, so every loaded camera can be moved.
    mFlags |= FLAG_TRANSFORMABLE;
    ReadBlock block(sCameraBlock, in);
    float degrees = 0.0f;
    // setFieldOfView clamps a stored value that is out of range.
    if (block.readFinite(sFieldOfViewField, &degrees, 1))
        setFieldOfView(degrees);
    // A placement that is not wholly finite shows nothing: the camera takes
    // the one a block without it gives.
    block.readFinite(sMatrixField, &mView.mTransform);
    Field::readAll(block, sNavigationFields, *this);
    bool controller = false;
    for (Serializer::FieldLabel marker : sControllerMarkers) {
        uint32_t unused = 0;
        // Either marker announces the separate orbit radius block; the marker's value is
        // discarded.
        controller = controller || block.read(marker, &unused, 1);
    }
    std::string text;
    if (block.read(sPostEffectField, &text, 1))
        mPostEffect.fromString(text, in.getStream().getPath());
    Field::readAll(block, sFocusFields, *this);
    // Without a stored finite focus point, a sticky camera derives one from the focus distance.
    if (!block.readFinite(sFocusPointField, &mFocusPoint, 1) && mStickyFocus)
        placeFocusPoint();
    Field::readAll(block, sBlurFields, *this);
    std::string aperture;
    // An empty path is skipped; a path that fails to import is noted among the scene's parts left
    // out.
    if (block.read(sApertureField, &aperture, 1) && !aperture.empty() && !mDOF.importAperture(aperture.c_str()))
        mScene->getPartsLeftOut().note("the aperture of", mName);
    if (controller) {
        ReadBlock control(sControllerBlock, in);
        // Read only after the camera block, in stream order.
        control.readFinite(sRadiusField, &mOrbitRadius, 1);
    }
    // The stored angles are only informational: the matrix decides them.
    setWorldTransform(mView.mTransform);
}

} // namespace vesk
