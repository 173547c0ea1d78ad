/*
 * Tests CameraSceneObject: its defaults, pitch, yaw, orbit, dolly and pan motion, field-of-view
 * and focal-length clamping, speeds taken from the scene box, picking, framing bounds, sticky
 * focus, the saved record and older or partial records, and aperture and post-effect presets
 * chosen by list or by file dialog. CameraSceneObjectTest creates a camera under the scene root in
 * SetUp so scene traversal and picking reach it, and releases its references in TearDown before
 * the base fixture's teardown. File dialogs are answered through FakePrograms recorders for
 * zenity, exit status 0 with a path or 1 for a cancel. CameraPanelTest does the same setup over a
 * panel fixture to drive the camera's controls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/mesh/MeshRenderable.h"
#include "corvane/scene/objects/Scene.h"
#include "scene/PanelFixtures.h"
#include "scene/SceneFixtures.h"
#include "support/FakePrograms.h"
#include "support/FileSizeLimit.h"
#include "support/LogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/MathExpect.h"
#include "support/TempFolder.h"
#include "support/TestStreams.h"

namespace vesk {
namespace {

using corvane_test::FakePrograms;
using corvane_test::matrixNear;
using corvane_test::readWholeFile;
using corvane_test::RecordWriter;
using corvane_test::TempFolder;
using corvane_test::vectNear;

using corvane_test::sNaN;
// The aperture a new camera loads and the one that a missing file or an out-of-range list index
// falls back to.
const char* const sCircle = "data/texture/aperture/Circle.dds";

class CameraSceneObjectTest : public corvane_test::SceneGLTest
{
protected:
    void SetUp() override
    {
        // Base SetUp first, since the camera needs mScene to exist.
        SceneGLTest::SetUp();
        mCamera = new CameraSceneObject(mScene.get());
        mScene->mRoot->addChild(mCamera.get());
    }

    void TearDown() override
    {
        // Both references are dropped before the base teardown, so no camera outlives the scene it
        // belongs to.
        mRead = nullptr;
        mCamera = nullptr;
        SceneGLTest::TearDown();
    }

    // A camera at the position looking along -Z, turned about Y by yaw degrees.
    void place(const vect& position, float yaw = 0.0f)
    {
        matrix world;
        // Axis index 1 is Y; the translation is set afterwards so the rotation does not move it.
        world.rotate(yaw, 1);
        world.setColumn(3, position);
        mCamera->setWorldTransform(world);
    }

    vect position() const { return mCamera->mLocalMatrix.getColumn(3); }
    // The point mOrbitRadius ahead of the camera: column 2 points backwards, since the camera
    // looks along -Z. At (0, 0, 5) with radius 5 it is the origin.
    vect pivot() const
    {
        return position() - mCamera->mLocalMatrix.getColumn(2) * mCamera->mOrbitRadius;
    }

    // One camera record read back on its own.
    SmartReference<SceneObject> readRecord(const std::string& bytes)
    {
        MemoryReadStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
        Serializer in(stream);
        // A null parent: the record is read as a free object, not attached to the tree.
        return mScene->readObject(in, nullptr);
    }

    CameraSceneObject* readCamera(const std::string& bytes)
    {
        // Kept in mRead so the returned raw pointer stays valid until the next read or TearDown; a
        // record of another type gives nullptr, which callers ASSERT against.
        mRead = readRecord(bytes);
        EXPECT_TRUE(mRead);
        return mRead && mRead->getType() == CameraSceneObject::sType ? static_cast<CameraSceneObject*>(mRead.get())
                                                                      : nullptr;
    }

    // A scene-space mesh box, as a visible mesh object registers it.
    void addMeshBox(const AxisBounds& bounds)
    {
        // The single mMesh member is reused, with its bounds set before registering it.
        mMesh.mWorldBounds = bounds;
        mScene->addMeshRenderable(&mMesh);
    }

    SmartReference<CameraSceneObject> mCamera;
    SmartReference<SceneObject> mRead;
    // A fixture member, so the registered renderable lives as long as the test.
    MeshRenderable mMesh;
};

// min above max on an axis makes that axis empty, as one framing case uses.
AxisBounds box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    AxisBounds b;
    b.min[0] = x0, b.min[1] = y0, b.min[2] = z0;
    b.max[0] = x1, b.max[1] = y1, b.max[2] = z1;
    return b;
}

TEST_F(CameraSceneObjectTest, NewCameraHasTheDefaults)
{
    EXPECT_EQ(mCamera->getType(), 0x43414D4Fu);
    EXPECT_FLOAT_EQ(mCamera->mView.mFieldOfView, 45.0f);
    EXPECT_FLOAT_EQ(mCamera->mView.mNearPlane, 0.1f);
    EXPECT_TRUE(mCamera->mOrbitStyle && mCamera->mAutoMoveSpeed && mCamera->mAutoPanSpeed);
    EXPECT_TRUE(mCamera->mTransformDrawerClosed);
    EXPECT_FALSE(mCamera->mStickyFocus);
    EXPECT_EQ(mCamera->mOrbitRadius, 0.0f);
    // An empty scene's box is the origin alone.
    EXPECT_FLOAT_EQ(mCamera->mMoveSpeed, 0.2f);
    // 24 / (2·tan 22.5°) ≈ 28.97: the focal length that matches the 45° default over a 24-unit
    // frame.
    EXPECT_NEAR(mCamera->mFocalLength, 24.0f / (2.0f * std::tan(22.5f * 3.14159265f / 180.0f)), 1e-3f);
    const DepthOfField& dof = mCamera->mDOF;
    EXPECT_FALSE(dof.mEnabled);
    const float values[] = {dof.mFocusDistance, dof.mNearBlur, dof.mFarBlur, dof.mMaxBokehSize, dof.mApertureRotation,
                            dof.mSwirl};
    const float expected[] = {10.0f, 16.0f, 16.0f, 1.5f, 0.0f, 0.0f};
    // Zero tolerance: the defaults are exact values.
    EXPECT_TRUE(corvane_test::floatsNear(values, expected, 6, 0.0f));
    EXPECT_EQ(dof.mAperturePath, sCircle);
    ASSERT_TRUE(dof.mAperture);
    // The default aperture is loaded, not only named.
    EXPECT_TRUE(dof.mAperture->getTexture().valid(false));
}

// Pitch (mAngles[0]) clamps to ±90; yaw (mAngles[1]) wraps by 360 keeping its sign, so 370 gives
// 10 and -370 gives -10. Each case starts again from the same pose.
TEST_F(CameraSceneObjectTest, PitchStopsAtNinetyAndYawWraps)
{
    const struct {
        bool pitch;
        float degrees;
        float expected;
    } cases[] = {
        {true, 100.0f, 90.0f}, {true, -100.0f, -90.0f}, {true, 30.0f, 30.0f},
        {false, 370.0f, 10.0f}, {false, -370.0f, -10.0f}, {false, 45.0f, 45.0f},
    };
    for (const auto& c : cases) {
        place(vect(0, 0, 0, 1));
        if (c.pitch)
            mCamera->pitch(c.degrees);
        else
            mCamera->yaw(c.degrees);
        EXPECT_NEAR(mCamera->mAngles[c.pitch ? 0 : 1], c.expected, 1e-3f) << c.degrees;
    }
    // Without orbit style a narrow lens turns slowly.
    place(vect(0, 0, 0, 1));
    mCamera->mOrbitStyle = false;
    mCamera->mView.mFieldOfView = 11.0f;
    mCamera->yaw(50.0f);
    // A yaw of 50 turns only 10 at an 11° field of view.
    EXPECT_NEAR(mCamera->mAngles[1], 10.0f, 1e-3f);
}

// With a radius of 8, pitch and yaw turn the camera about the pivot, so the pivot stays put and
// the camera stays 8 away. panBackward(4) in orbit style scales the radius by 1.2, 8 to 9.6,
// keeping the pivot.
TEST_F(CameraSceneObjectTest, OrbitKeepsThePivotAndMovesKeepTheRadius)
{
    place(vect(1, 2, 10, 1));
    mCamera->mOrbitRadius = 8.0f;
    const vect before = pivot();
    mCamera->pitch(35.0f);
    mCamera->yaw(-120.0f);
    EXPECT_TRUE(vectNear(pivot(), before, 1e-4f));
    EXPECT_NEAR((position() - before).length(), 8.0f, 1e-4f);
    mCamera->panBackward(4.0f);
    EXPECT_TRUE(vectNear(pivot(), before, 1e-4f));
    EXPECT_FLOAT_EQ(mCamera->mOrbitRadius, 8.0f * 1.2f);

    // Moves and pans go along the camera's own axes at the set speeds.
    mCamera->mAutoMoveSpeed = mCamera->mAutoPanSpeed = false;
    mCamera->mMoveSpeed = 2.0f;
    mCamera->mPanSpeed = 0.5f;
    const matrix axes = mCamera->mLocalMatrix;
    const vect start = position();
    mCamera->move(vect(1, 0, -1));
    mCamera->panRight(2.0f);
    mCamera->panUp(-4.0f);
    // move(1, 0, -1) at speed 2 goes 2 along X and 2 along -Z; panRight(2) at 0.5 adds 1 along X,
    // so 3 in all, and panUp(-4) goes 2 down Y. Neither changes the 9.6 radius.
    const vect expected = start + axes.getColumn(0) * 3.0f - axes.getColumn(2) * 2.0f - axes.getColumn(1) * 2.0f;
    EXPECT_TRUE(vectNear(position(), expected, 1e-4f));
    EXPECT_FLOAT_EQ(mCamera->mOrbitRadius, 9.6f);
    // The view's transform follows the world transform after every move.
    EXPECT_TRUE(matrixNear(mCamera->mView.mTransform, mCamera->getWorldTransform()));
}

TEST_F(CameraSceneObjectTest, DollyStopsJustShortOfThePivot)
{
    // Dollying in by more than the radius stops it at 1e-10, leaving the camera just in front of
    // the unmoved pivot at the origin.
    for (float amount : {-20.0f, -50.0f}) {
        place(vect(0, 0, 5, 1));
        mCamera->mOrbitRadius = 5.0f;
        mCamera->panBackward(amount);
        EXPECT_FLOAT_EQ(mCamera->mOrbitRadius, 1e-10f) << amount;
        EXPECT_TRUE(vectNear(pivot(), vect(0, 0, 0, 1), 1e-6f)) << amount;
    }
    // Without orbit style the camera backs up at the pan speed.
    place(vect(0, 0, 5, 1));
    mCamera->mOrbitStyle = false;
    mCamera->mAutoPanSpeed = false;
    mCamera->mPanSpeed = 0.5f;
    mCamera->panBackward(4.0f);
    // Backing up by 4 at pan speed 0.5 moves 2 along +Z, from 5 to 7.
    EXPECT_TRUE(vectNear(position(), vect(0, 0, 7, 1)));
}

TEST_F(CameraSceneObjectTest, ZoomAndLensKeepTheFieldOfViewInRange)
{
    const struct {
        float amount;
        float expected;
    } zooms[] = {{1.0f, 0.1f}, {0.5f, 22.5f}, {-10.0f, 150.0f}, {2.0f, 0.1f}, {sNaN, 45.0f}};
    for (const auto& c : zooms) {
        mCamera->mView.mFieldOfView = 45.0f;
        mCamera->zoom(c.amount);
        EXPECT_NEAR(mCamera->mView.mFieldOfView, c.expected, 1e-4f) << c.amount;
        // The focal length is kept in step with the field of view after each change.
        EXPECT_FLOAT_EQ(mCamera->mFocalLength, mCamera->mView.getFocalLength());
    }
    // What the "Field of View" slider and its box write, then their callback.
    const struct {
        float degrees;
        float expected;
    } fields[] = {{60.0f, 60.0f}, {0.0f, 0.1f}, {-5.0f, 0.1f}, {200.0f, 150.0f}, {sNaN, 45.0f}};
    // setFieldOfView(45) first gives a valid value for NaN to fall back to; 0 and -5 rise to 0.1,
    // 200 drops to 150.
    for (const auto& c : fields) {
        mCamera->setFieldOfView(45.0f);
        mCamera->mView.mFieldOfView = c.degrees;
        CameraSceneObject::onChangeFOV(nullptr, mCamera.get());
        EXPECT_NEAR(mCamera->mView.mFieldOfView, c.expected, 1e-3f) << c.degrees;
        EXPECT_FLOAT_EQ(mCamera->mFocalLength, mCamera->mView.getFocalLength());
    }
    // The "mm" box.
    const struct {
        float millimetres;
        float expected;
    } lenses[] = {{50.0f, 26.9915f}, {24.0f, 53.1301f}, {0.0f, 150.0f}, {-10.0f, 0.1f}, {sNaN, 45.0f}};
    for (const auto& c : lenses) {
        mCamera->setFieldOfView(45.0f);
        mCamera->mFocalLength = c.millimetres;
        CameraSceneObject::onChangeFocalLength(nullptr, mCamera.get());
        EXPECT_NEAR(mCamera->mView.mFieldOfView, c.expected, 1e-3f) << c.millimetres;
        EXPECT_FLOAT_EQ(mCamera->mFocalLength, mCamera->mView.getFocalLength());
    }
}

TEST_F(CameraSceneObjectTest, SpeedsFollowTheSceneBox)
{
    // The box with the origin is (0, 0, 0) to (10, 2, 3); its centre's z of 1.5 is 18.5 ahead of a
    // camera at z = 20. Move speed is 10 wide × 0.2 = 2.
    place(vect(0, 0, 20, 1));
    addMeshBox(box(2, 1, 1, 10, 2, 3));
    // The box with the origin: 10 wide, centre (5, 1, 1.5), 18.5 in front.
    EXPECT_FLOAT_EQ(mCamera->getMoveSpeed(), 2.0f);
    EXPECT_NEAR(mCamera->getPanSpeed(), (18.5f / 10.0f + 1.0f) * (10.0f * 0.004f), 1e-6f);
    mCamera->mView.mFieldOfView = 90.0f;
    // Doubling the field of view to 90° doubles the pan speed.
    EXPECT_NEAR(mCamera->getPanSpeed(), (18.5f / 10.0f + 1.0f) * (2.0f * 10.0f * 0.004f), 1e-6f);
    // Switched off, the stored speeds stay whatever the scene does.
    mCamera->mAutoMoveSpeed = mCamera->mAutoPanSpeed = false;
    mCamera->mMoveSpeed = 7.0f;
    mCamera->mPanSpeed = 3.0f;
    addMeshBox(box(0, 0, 0, 100, 1, 1));
    EXPECT_EQ(mCamera->getMoveSpeed(), 7.0f);
    EXPECT_EQ(mCamera->getPanSpeed(), 3.0f);
    // Turned back on, the panel's callback recomputes both.
    mCamera->mAutoMoveSpeed = mCamera->mAutoPanSpeed = true;
    CameraSceneObject::onChangeAutoSpeedCalc(nullptr, mCamera.get());
    // Back on, the speeds come from the scene box again: 100 wide now, so move speed 100 × 0.2 =
    // 20.
    EXPECT_FLOAT_EQ(mCamera->mMoveSpeed, 20.0f);
    EXPECT_GT(mCamera->mPanSpeed, 0.0f);
}

TEST_F(CameraSceneObjectTest, PickedAsASphereThatKeepsItsScreenSize)
{
    // Camera at (3, 0, 0), turned 90° about Y.
    place(vect(3, 0, 0, 1), 90.0f);
    const struct {
        vect origin;
        vect direction;
        bool guidesHidden;
        bool hit;
        float distance;
    } cases[] = {
        {vect(3, 0.25f, 10, 1), vect(0, 0, -1), false, true, 10.0f},
        {vect(3, 0.29f, 10, 1), vect(0, 0, -1), false, false, 0.0f},
        {vect(3, 0.25f, 10, 1), vect(0, 0, -1), true, false, 0.0f},
        // Heading away from the camera.
        {vect(3, 0.25f, 10, 1), vect(0, 0, 1), false, false, 0.0f},
        // Starting at the camera itself.
        {vect(3, 0, 0, 1), vect(0, 0, -1), false, false, 0.0f},
        {vect(3.00001f, 0, 0, 1), vect(-1, 0, 0), false, false, 0.0f},
    };
    for (const auto& c : cases) {
        float distance = MathUtil::Infinityf;
        const SmartReference<SceneObject> picked =
            mScene->mRoot->select(c.origin, c.direction, distance, c.guidesHidden);
        // A hit must be this camera, not another object in the scene.
        EXPECT_EQ(picked.get() == mCamera.get(), c.hit) << c.origin.y << " " << c.direction.z;
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-5f);
        }
    }
}

TEST_F(CameraSceneObjectTest, FramingAPointBoxStandsBackAlongTheViewAxis)
{
    place(vect(0, 0, 10, 1), 30.0f);
    const matrix before = mCamera->getWorldTransform();
    // A point 5 ahead along the view axis, -column 2.
    const vect point = vect(0, 0, 10, 1) - before.getColumn(2) * 5.0f;
    mCamera->frameBounds(box(point.x, point.y, point.z, point.x, point.y, point.z));
    // A point box is framed at radius 7, the camera standing 7 back along its own view axis with
    // the point as pivot.
    EXPECT_NEAR(mCamera->mOrbitRadius, 7.0f, 1e-4f);
    EXPECT_TRUE(vectNear(position(), point + before.getColumn(2) * 7.0f, 1e-4f));
    EXPECT_TRUE(vectNear(pivot(), point, 1e-4f));
    // Framing moves the camera only, leaving its orientation as it was.
    for (unsigned axis = 0; axis < 3; ++axis)
        EXPECT_TRUE(vectNear(mCamera->mLocalMatrix.getColumn(axis), before.getColumn(axis)));
    // A box with extent: 1.4 diagonals from its centre.
    mCamera->frameBounds(box(0, 0, 0, 2, 2, 1));
    // The (0, 0, 0) to (2, 2, 1) box has a diagonal of √(4 + 4 + 1) = 3, and 1.4 × 3 = 4.2; the
    // pivot lands on the centre (1, 1, 0.5).
    EXPECT_NEAR(mCamera->mOrbitRadius, 4.2f, 1e-4f);
    EXPECT_TRUE(vectNear(pivot(), vect(1, 1, 0.5f, 1), 1e-4f));
}

// However large the box, or reaching past the float range, the camera is
// framed at a finite place looking at the box's centre; a box empty on every
// axis leaves it where it was.
TEST_F(CameraSceneObjectTest, FramingAnyBoxKeepsTheCameraFinite)
{
    const float big = std::numeric_limits<float>::max();
    const float inf = MathUtil::Infinityf;
    const struct {
        const char* what;
        AxisBounds bounds;
        vect centre;
    } cases[] = {
        {"as wide as floats", box(-big, -big, -big, big, big, big), vect(0, 0, 0, 1)},
        {"far off", box(3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f), vect(3e38f, 3e38f, 3e38f, 1)},
        {"past the range", box(-inf, 0, 0, inf, 1, 1), vect(0, 0.5f, 0.5f, 1)},
        {"reaching out", box(0, 0, 0, inf, inf, inf), vect(0.5f * big, 0.5f * big, 0.5f * big, 1)},
        {"empty on one axis", box(0, inf, 0, 2, -inf, 2), vect(1, 0, 1, 1)},
        {"a huge model far off", box(1e38f, -1e38f, 2e38f, 3.4e38f, 1e38f, 3.4e38f), vect(2.2e38f, 0, 2.7e38f, 1)},
    };
    // Three yaws so the view axis is along, oblique to and against the default direction.
    for (const float yaw : {0.0f, 30.0f, 180.0f}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at yaw " + std::to_string(yaw));
            place(vect(0, 0, 10, 1), yaw);
            mCamera->frameBounds(c.bounds);
            EXPECT_TRUE(mCamera->mLocalMatrix.isFinite());
            EXPECT_TRUE(std::isfinite(mCamera->mOrbitRadius));
            EXPECT_GE(mCamera->mOrbitRadius, 0.0f);
            const vect at = pivot();
            const float got[3] = {at.x, at.y, at.z}, centre[3] = {c.centre.x, c.centre.y, c.centre.z};
            for (unsigned axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(got[axis], centre[axis], 1e-6f * (std::fabs(centre[axis]) + mCamera->mOrbitRadius) + 1e-4f)
                    << axis;
        }
    }
    place(vect(1, 2, 3, 1), 30.0f);
    const matrix before = mCamera->mLocalMatrix;
    // An empty box leaves the matrix unchanged.
    mCamera->frameBounds(AxisBounds::empty());
    EXPECT_TRUE(matrixNear(mCamera->mLocalMatrix, before));
}

TEST_F(CameraSceneObjectTest, StickyFocusFollowsTheFocusPoint)
{
    place(vect(0, 0, 10, 1));
    mCamera->mDOF.mFocusDistance = 4.0f;
    mCamera->mStickyFocus = true;
    CameraSceneObject::onToggleAutoFocus(nullptr, mCamera.get());
    // At z = 10 looking along -Z with focus distance 4, sticky focus puts the point at z = 6;
    // moving to 13 makes the distance 7.
    EXPECT_TRUE(vectNear(mCamera->mFocusPoint, vect(0, 0, 6, 1)));
    place(vect(0, 0, 13, 1));
    EXPECT_FLOAT_EQ(mCamera->mDOF.mFocusDistance, 7.0f);
    // The slider moves the point along with the distance.
    mCamera->mDOF.mFocusDistance = 3.0f;
    CameraSceneObject::onChangeFocalDist(nullptr, mCamera.get());
    // Camera at 13 with distance 3: the point moves to z = 10.
    EXPECT_TRUE(vectNear(mCamera->mFocusPoint, vect(0, 0, 10, 1)));
    // A focus pick sets the point and the distance at once.
    mCamera->setFocusPoint(vect(1, 0, 1, 1));
    EXPECT_FLOAT_EQ(mCamera->mDOF.mFocusDistance, 12.0f);
    // Without sticky focus a move leaves the distance alone.
    mCamera->mStickyFocus = false;
    place(vect(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(mCamera->mDOF.mFocusDistance, 12.0f);
}

TEST_F(CameraSceneObjectTest, CamSOBlockRoundTrips)
{
    place(vect(1, 2, 3, 1), 40.0f);
    CameraSceneObject& c = *mCamera;
    c.mName = "Close-up";
    c.setFieldOfView(30.0f);
    c.mOrbitStyle = false;
    c.mOrbitRadius = 2.5f;
    c.mAutoMoveSpeed = false;
    c.mMoveSpeed = 1.25f;
    c.mPanSpeed = 0.75f;
    c.mPostEffect.mToneMap = 1;
    c.mPostEffect.mGrain = 0.125f;
    c.mDOF.mEnabled = true;
    c.mDOF.mFocusDistance = 6.0f;
    c.mStickyFocus = true;
    c.setFocusPoint(vect(1, 2, -5, 1));
    c.mDOF.mNearBlur = 3.0f;
    c.mDOF.mFarBlur = 5.0f;
    c.mDOF.mMaxBokehSize = 2.0f;
    c.mDOF.mApertureRotation = 15.0f;
    c.mDOF.mSwirl = 0.5f;
    ASSERT_TRUE(c.mDOF.importAperture("data/texture/aperture/Hexagon.dds"));

    MemoryWriteStream stream(1 << 12, 1 << 22);
    Serializer out(stream);
    ASSERT_TRUE(mScene->writeObject(out, mCamera));
    // The record is four blocks in this order, the camera's own fields in "CamSO".
    EXPECT_EQ(corvane_test::blockLabels(corvane_test::contents(stream)),
              (std::vector<std::string>{"SObjHdr", "SObject", "CamSO", "SChilds"}));
    const CameraSceneObject* copy = readCamera(corvane_test::contents(stream));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->mName, "Close-up");
    EXPECT_FLOAT_EQ(copy->mView.mFieldOfView, 30.0f);
    EXPECT_FLOAT_EQ(copy->mFocalLength, c.mFocalLength);
    EXPECT_TRUE(matrixNear(copy->mView.mTransform, c.mView.mTransform));
    EXPECT_TRUE(matrixNear(copy->getWorldTransform(), c.getWorldTransform()));
    EXPECT_FALSE(copy->mOrbitStyle);
    EXPECT_FALSE(copy->mAutoMoveSpeed);
    // Left at its default, unlike the speeds set above.
    EXPECT_TRUE(copy->mAutoPanSpeed);
    EXPECT_EQ(copy->mOrbitRadius, 2.5f);
    EXPECT_EQ(copy->mMoveSpeed, 1.25f);
    EXPECT_TRUE(corvane_test::floatsNear(copy->mAngles, c.mAngles, 3, 1e-4f));
    std::string text, expectedText;
    copy->mPostEffect.toString(text);
    c.mPostEffect.toString(expectedText);
    EXPECT_EQ(text, expectedText);
    EXPECT_TRUE(copy->mDOF.mEnabled && copy->mStickyFocus);
    EXPECT_FLOAT_EQ(copy->mDOF.mFocusDistance, c.mDOF.mFocusDistance);
    EXPECT_TRUE(vectNear(copy->mFocusPoint, c.mFocusPoint));
    const float blur[] = {copy->mDOF.mNearBlur, copy->mDOF.mFarBlur, copy->mDOF.mMaxBokehSize,
                          copy->mDOF.mApertureRotation, copy->mDOF.mSwirl};
    const float expectedBlur[] = {3.0f, 5.0f, 2.0f, 15.0f, 0.5f};
    EXPECT_TRUE(corvane_test::floatsNear(blur, expectedBlur, 5, 0.0f));
    EXPECT_EQ(copy->mDOF.mAperturePath, "data/texture/aperture/Hexagon.dds");
    // The copy holds the very same aperture object as the original, compared by pointer.
    EXPECT_EQ(copy->mDOF.mAperture.get(), c.mDOF.mAperture.get());
}

// A camera record whose "CamSO" the function fills; the base matrix is a
// translation that "camMat", when present, overrides.
template <typename Fill>
std::string cameraRecord(Fill fill, bool controller = false)
{
    // The header's typeID makes readObject build a camera.
    RecordWriter file;
    file.block("SObjHdr", "typeID", CameraSceneObject::sType);
    file.fields("SObject", [](WriteBlock& block) {
        matrix moved;
        moved.setColumn(3, vect(4, 5, 6, 1));
        // Translation (4, 5, 6) that "camMat" would override and, when absent, does not show
        // through either.
        block.write(Serializer::makeLabel("xform"), &moved, 1);
    });
    file.fields("CamSO", fill);
    // "CamSOCtl" follows "CamSO" with radius 12.5, which older records point to.
    if (controller)
        file.block("CamSOCtl", "radius", 12.5f);
    // No children, closing the record.
    file.children(0);
    return file.bytes();
}

TEST_F(CameraSceneObjectTest, OlderAndPartialBlocksReadAsTheirFieldsSay)
{
    // No "camMat": the identity, whatever the base block said.
    const CameraSceneObject* bare = readCamera(cameraRecord([](WriteBlock&) {}));
    ASSERT_TRUE(bare);
    // Without "camMat" the world transform is the identity, despite the (4, 5, 6) base matrix.
    EXPECT_TRUE(matrixNear(bare->getWorldTransform(), matrix()));
    EXPECT_TRUE(bare->mFlags & SceneObject::FLAG_TRANSFORMABLE);

    // Sticky focus without "dofFpt": the point from the distance and the matrix.
    const CameraSceneObject* sticky = readCamera(cameraRecord([](WriteBlock& block) {
        matrix at;
        at.setColumn(3, vect(0, 1, 8, 1));
        const float distance = 3.0f;
        const bool on = true;
        block.write(Serializer::makeLabel("camMat"), &at, 1);
        block.write(Serializer::makeLabel("dofFdist"), &distance, 1);
        block.write(Serializer::makeLabel("dofFauto"), &on, 1);
    }));
    ASSERT_TRUE(sticky);
    // At (0, 1, 8) looking along -Z with distance 3, the point is (0, 1, 5).
    EXPECT_TRUE(vectNear(sticky->mFocusPoint, vect(0, 1, 5, 1)));
    EXPECT_FLOAT_EQ(sticky->mDOF.mFocusDistance, 3.0f);

    // Either marker sends the orbit radius to the block that follows.
    for (const char* marker : {"camCtl", "control"}) {
        const CameraSceneObject* older = readCamera(cameraRecord(
            [marker](WriteBlock& block) {
                const uint32_t any = 7;
                const float radius = 1.0f;
                block.write(Serializer::makeLabel(marker), &any, 1);
                block.write(Serializer::makeLabel("orbitR"), &radius, 1);
            },
            true));
        ASSERT_TRUE(older);
        // The 12.5 from "CamSOCtl" wins over the 1.0 written inline as "orbitR".
        EXPECT_FLOAT_EQ(older->mOrbitRadius, 12.5f) << marker;
    }

    // A field of view that gives no projection is kept in range; a missing
    // aperture file leaves the default circle.
    const struct {
        float stored;
        float expected;
    } fields[] = {{0.0f, 0.1f}, {-30.0f, 0.1f}, {1000.0f, 150.0f}, {sNaN, 45.0f}, {60.0f, 60.0f}};
    for (const auto& c : fields) {
        const CameraSceneObject* camera = readCamera(cameraRecord([&c](WriteBlock& block) {
            const std::string missing = "data/texture/aperture/None.dds";
            block.write(Serializer::makeLabel("camFOV"), &c.stored, 1);
            block.write(Serializer::makeLabel("dofShape"), &missing, 1);
        }));
        ASSERT_TRUE(camera);
        EXPECT_NEAR(camera->mView.mFieldOfView, c.expected, 1e-4f) << c.stored;
        // The missing None.dds leaves the default circle both loaded and named.
        EXPECT_EQ(camera->mDOF.mAperturePath, sCircle);
    }
}

TEST_F(CameraSceneObjectTest, ApertureChoicesByListEntryAndFilePanel)
{
    // Fills sPresetApertures, which the entries below index.
    CameraSceneObject::listPresets();
    const std::vector<std::string> shapes = {sCircle, "data/texture/aperture/Hexagon.dds",
                                             "data/texture/aperture/Pentagon.dds"};
    EXPECT_EQ(CameraSceneObject::sPresetApertures, shapes);
    // A new camera's circle is entry 0.
    EXPECT_EQ(mCamera->findApertureEntry(), 0);
    mCamera->selectAperture(2);
    EXPECT_EQ(mCamera->mDOF.mAperturePath, shapes[2]);
    EXPECT_EQ(mCamera->findApertureEntry(), 2);
    // Any index outside the list loads the default circle.
    for (int index : {-1, 3}) {
        mCamera->selectAperture(1);
        mCamera->selectAperture(index);
        EXPECT_EQ(mCamera->mDOF.mAperturePath, sCircle) << index;
    }

    // A custom image keeps its absolute path and matches no entry.
    TempFolder temp;
    const std::string custom = temp.file("Star.dds");
    corvane_test::writeWholeFile(custom, readWholeFile("data/texture/aperture/Hexagon.dds"));
    {
        FakePrograms programs;
        // The dialog answers with the custom path and status 0.
        programs.addRecorder("zenity", 0, custom + "\n");
        CameraSceneObject::onCustomApertureShape(nullptr, mCamera.get());
    }
    EXPECT_EQ(mCamera->mDOF.mAperturePath, custom);
    // An absolute temporary path matches no list entry, so -1.
    EXPECT_EQ(mCamera->findApertureEntry(), -1);
    // Cancelled: nothing changes.
    FakePrograms cancelled;
    // Status 1 is a cancel.
    cancelled.addRecorder("zenity", 1);
    CameraSceneObject::onCustomApertureShape(nullptr, mCamera.get());
    EXPECT_EQ(mCamera->mDOF.mAperturePath, custom);
}

TEST_F(CameraSceneObjectTest, PostPresetsLoadAndSaveThroughTheirPanels)
{
    CameraSceneObject::listPresets();
    ASSERT_GE(CameraSceneObject::sPresetPostFiles.size(), 1u);
    PostEffect& effect = mCamera->mPostEffect;
    PostEffect preset;
    ASSERT_TRUE(preset.fromFile(CameraSceneObject::sPresetPostFiles[0].c_str()));
    std::string presetText, text;
    preset.toString(presetText);
    PostEffect defaults;
    std::string defaultText;
    defaults.toString(defaultText);
    ASSERT_NE(presetText, defaultText);

    const struct {
        int index;
        const std::string& expected;
    } choices[] = {{2, presetText}, {0, defaultText}, {2, presetText}, {1, defaultText}, {-1, defaultText}};
    for (const auto& c : choices) {
        mCamera->selectPostPreset(c.index);
        effect.toString(text);
        EXPECT_EQ(text, c.expected) << c.index;
    }
    // Past the list nothing is read.
    effect.mGrain = 0.5f;
    // Two past the end of the preset entries: nothing is read and the grain set above stays.
    mCamera->selectPostPreset(2 + static_cast<int>(CameraSceneObject::sPresetPostFiles.size()));
    EXPECT_EQ(effect.mGrain, 0.5f);

    TempFolder temp;
    const std::string saved = temp.file("Mine.cvpost");
    {
        FakePrograms programs;
        programs.addRecorder("zenity", 0, saved + "\n");
        CameraSceneObject::onSavePost(nullptr, mCamera.get());
    }
    effect.toString(text);
    // Saving writes the effect's text form as the file's whole contents.
    EXPECT_EQ(readWholeFile(saved), text);
    {
        // A preset that cannot be written whole keeps the file and tells
        // the user.
        corvane_test::LogRecorder log;
        FakePrograms programs;
        programs.addRecorder("zenity", 0, saved + "\n");
        effect.mGrain = 0.25f;
        const corvane_test::MessageBoxRecorder boxes;
        {
            // An 8-byte file size limit makes the write fail part way.
            corvane_test::FileSizeLimit full(8);
            CameraSceneObject::onSavePost(nullptr, mCamera.get());
        }
        EXPECT_TRUE(log.contains("cannot write post effect preset " + saved));
        EXPECT_EQ(boxes.shown(), std::vector<std::string>{corvane_test::recordedBox(
                                     "Preset Not Saved", "The post effect preset could not be saved to \"" + saved +
                                                             "\": File too large.")});
        effect.mGrain = 0.5f;
    }
    // The failed save left the file with the earlier contents, grain 0.5.
    EXPECT_EQ(readWholeFile(saved), text);
    effect.reset();
    {
        FakePrograms programs;
        programs.addRecorder("zenity", 0, saved + "\n");
        CameraSceneObject::onLoadPost(nullptr, mCamera.get());
    }
    // Loading restores the saved grain of 0.5 after reset.
    EXPECT_EQ(effect.mGrain, 0.5f);
    FakePrograms cancelled;
    cancelled.addRecorder("zenity", 1);
    CameraSceneObject::onLoadPost(nullptr, mCamera.get());
    // A cancelled load changes nothing.
    EXPECT_EQ(effect.mGrain, 0.5f);
}

class CameraPanelTest : public corvane_test::ScenePanelTest
{
protected:
    // Same setup as CameraSceneObjectTest, over a fixture that can show the camera's panel.
    void SetUp() override
    {
        ScenePanelTest::SetUp();
        mCamera = new CameraSceneObject(mScene.get());
        mScene->mRoot->addChild(mCamera.get());
    }

    void TearDown() override
    {
        mCamera = nullptr;
        ScenePanelTest::TearDown();
    }

    SmartReference<CameraSceneObject> mCamera;
};

TEST_F(CameraPanelTest, BuildingListsThePresetsAndShowsTheFocalLength)
{
    CameraSceneObject::sPresetApertures.clear();
    // A cleared aperture list and a stale post list show that building the panel lists both
    // afresh.
    CameraSceneObject::sPresetPostFiles = {"gone.cvpost"};
    mCamera->mView.mFieldOfView = 30.0f;
    showPanel(*mCamera);
    EXPECT_EQ(CameraSceneObject::sPresetApertures.size(), 3u);
    ASSERT_FALSE(CameraSceneObject::sPresetPostFiles.empty());
    EXPECT_NE(CameraSceneObject::sPresetPostFiles[0], "gone.cvpost");
    // Building the panel syncs the focal length with the 30° field of view.
    EXPECT_EQ(mCamera->mFocalLength, mCamera->mView.getFocalLength());
}

TEST_F(CameraPanelTest, LensControlsKeepTheFieldOfViewInRangeAndTheFocusPlaced)
{
    showPanel(*mCamera);
    const SmartReference<Control> fieldOfView = find("Field of View (\xBA)");
    const struct
    {
        float across;
        float degrees;
    } ends[] = {{0.999f, CameraSceneObject::sMaxFieldOfView}, {0.001f, CameraSceneObject::sMinFieldOfView}};
    // Clicking near either end of the slider gives exactly the range's end.
    for (const auto& end : ends) {
        click(fieldOfView, end.across);
        EXPECT_EQ(mCamera->mView.mFieldOfView, end.degrees) << end.across;
        EXPECT_EQ(mCamera->mFocalLength, mCamera->mView.getFocalLength()) << end.across;
    }
    // Typed lens values stay in range as well; a focal length sets the field
    // of view.
    View lens;
    // The field of view a View gives for 50 mm, which typing "50" into the mm box must match.
    lens.setFocalLength(50.0f);
    enter(after("mm:"), "50");
    EXPECT_NEAR(mCamera->mView.mFieldOfView, lens.mFieldOfView, 1e-4f);
    const struct
    {
        const char* text;
        float degrees;
    } typed[] = {{"0", CameraSceneObject::sMinFieldOfView}, {"-20", CameraSceneObject::sMinFieldOfView},
                 {"400", CameraSceneObject::sMaxFieldOfView}, {"60", 60.0f}};
    for (const auto& t : typed) {
        enter(after("Field of View (\xBA)"), t.text);
        EXPECT_EQ(mCamera->mView.mFieldOfView, t.degrees) << t.text;
        EXPECT_EQ(mCamera->mFocalLength, mCamera->mView.getFocalLength()) << t.text;
    }

    // Sticky focus places the focus point at the focus distance ahead, and
    // the focus slider moves it along.
    matrix world;
    world.setColumn(3, vect(0.0f, 0.0f, 5.0f, 1.0f));
    mCamera->setWorldTransform(world);
    click(find("Sticky Focus"));
    EXPECT_TRUE(mCamera->mStickyFocus);
    // Sticky focus places the point the focus distance ahead along -Z from z = 5.
    EXPECT_TRUE(vectNear(mCamera->mFocusPoint, vect(0.0f, 0.0f, 5.0f - mCamera->mDOF.mFocusDistance, 1.0f), 1e-3f));
    click(find("Focus Distance"), 0.999f);
    EXPECT_EQ(mCamera->mDOF.mFocusDistance, 10000.0f);
    // The slider's top end is 10000; the looser 0.1 tolerance allows for float precision at that
    // distance.
    EXPECT_TRUE(vectNear(mCamera->mFocusPoint, vect(0.0f, 0.0f, 5.0f - 10000.0f, 1.0f), 1e-1f));
}

TEST_F(CameraPanelTest, PostEffectControlsEditTheCamerasEffect)
{
    showPanel(*mCamera);
    // The contrast knob's middle is no change at all.
    click(find("Contrast"), 0.5f);
    // The middle of the contrast control leaves w near 1, no change.
    EXPECT_NEAR(mCamera->mPostEffect.mContrast.w, 1.0f, 0.02f);
    click(find("Strength", 2), 0.999f);
    EXPECT_EQ(mCamera->mPostEffect.mGrain, 1.0f) << "the third Strength is the grain's";

    TempFolder temp;
    const std::string saved = temp.file("Mine.cvpost");
    {
        FakePrograms programs;
        programs.addRecorder("zenity", 0, saved + "\n");
        click(find("Save..."));
    }
    mCamera->mPostEffect.reset();
    {
        FakePrograms programs;
        programs.addRecorder("zenity", 0, saved + "\n");
        // The second "Load..." belongs to the post effect; the first, used at the end, loads an
        // aperture.
        click(find("Load...", 1));
    }
    EXPECT_EQ(mCamera->mPostEffect.mGrain, 1.0f) << "the second Load... is the post effect's";

    const std::string shape = temp.file("Star.dds");
    corvane_test::writeWholeFile(shape, readWholeFile("data/texture/aperture/Hexagon.dds"));
    FakePrograms programs;
    programs.addRecorder("zenity", 0, shape + "\n");
    click(find("Load..."));
    EXPECT_EQ(mCamera->mDOF.mAperturePath, shape);
}

TEST_F(CameraPanelTest, ListsChooseApertureAndPresetAndTheChoiceShows)
{
    CameraSceneObject::listPresets();
    mCamera->selectAperture(1);
    showPanel(*mCamera);
    const SmartReference<ListBox> apertures = static_cast<ListBox*>(find("Aperture").get());
    ASSERT_TRUE(apertures);
    EXPECT_EQ(apertures.get(), mCamera->mApertureList.get());
    // Building the panel marks the camera's aperture entry, 1 here.
    EXPECT_EQ(apertures->getSelectedItem(), 1) << "the camera's shape is marked";
    // Choosing entry 2 in the list loads that preset aperture.
    ASSERT_TRUE(apertures->selectItem(2));
    EXPECT_EQ(mCamera->mDOF.mAperturePath, CameraSceneObject::sPresetApertures[2]);

    // A shape of the user's own leaves the list without a choice.
    TempFolder temp;
    const std::string shape = temp.file("Star.dds");
    corvane_test::writeWholeFile(shape, readWholeFile("data/texture/aperture/Hexagon.dds"));
    {
        FakePrograms programs;
        programs.addRecorder("zenity", 0, shape + "\n");
        click(find("Load..."));
    }
    // A shape of the user's own leaves the list with no selection, -1.
    EXPECT_EQ(apertures->getSelectedItem(), -1);

    // The preset list acts as a menu: the choice applies, nothing stays marked.
    const SmartReference<ListBox> presets = static_cast<ListBox*>(find("Presets").get());
    ASSERT_TRUE(presets);
    PostEffect preset;
    ASSERT_TRUE(preset.fromFile(CameraSceneObject::sPresetPostFiles[0].c_str()));
    std::string expected, text;
    preset.toString(expected);
    // Entry 2 loads the first post preset file, and the list then shows no selection.
    ASSERT_TRUE(presets->selectItem(2));
    mCamera->mPostEffect.toString(text);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(presets->getSelectedItem(), -1);
    ASSERT_TRUE(presets->selectItem(0));
    // Entry 0 resets to the defaults, the tone map compared against a fresh PostEffect.
    EXPECT_EQ(mCamera->mPostEffect.mToneMap, PostEffect().mToneMap) << "Default resets";
    EXPECT_EQ(presets->getSelectedItem(), -1);
}

} // namespace
} // namespace vesk
