#include "corvane/editor/app/Viewport.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/app/OutlineWindow.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/InputSurface.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/TabSelector.h"
#include "corvane/gui/TextBox.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/core/ModifierMask.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/objects/TransformHandle.h"
#include "support/EditorHarnessTest.h"
#include "support/LongestStretch.h"
#include "support/MathExpect.h"
#include "support/Picture.h"
#include "support/ScaledBases.h"
#include "support/TempFolder.h"
#include "support/WorldPosition.h"

using corvane_test::EditorHarness;
using corvane_test::worldPosition;
using corvane_test::writeWholeFile;
using vesk::CameraSceneObject;
using vesk::DocumentSceneObject;
using vesk::Editor;
using vesk::GUIRect;
using vesk::matrix;
using vesk::SceneObject;
using vesk::vect;
using vesk::Viewport;

namespace {

// A scene renderer and a post renderer that count what the viewport asks.
class CountingSceneRender : public vesk::SceneRender
{
public:
    CountingSceneRender() : SceneRender(false) {}
    void render(const vesk::SceneRenderOptions& options, const vesk::Scene& scene) override
    {
        eyeOffsets.push_back(options.mView.mEyeOffset);
        SceneRender::render(options, scene);
    }
    void renderWatermark(const vesk::WatermarkRenderOptions& options) override
    {
        ++watermarks;
        SceneRender::renderWatermark(options);
    }
    std::vector<float> eyeOffsets;
    int watermarks = 0;
};

class CountingPostRender : public vesk::PostRender
{
public:
    void present(const vesk::PostRenderOptions& options, const vesk::PostEffect& effect, bool reuseBloom) override
    {
        flags.push_back(options.mFlags);
        temporal.push_back(options.mTemporalAA);
        PostRender::present(options, effect, reuseBloom);
    }
    std::vector<uint32_t> flags;
    std::vector<bool> temporal;
};

float distance(const vect& a, const vect& b)
{
    const vect d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The window's centre is the viewport's: the side columns are equal.
constexpr int sCentreX = 640;
constexpr int sCentreY = 400;

class ViewportTest : public corvane_test::EditorHarnessTest
{
protected:
    // A unit cube around the origin, imported and framed by the main
    // camera, with nothing selected, in a window of the size given.
    EditorHarness& startWithCube(EditorHarness::Size size = EditorHarness::sFullSize)
    {
        EditorHarness& harness = start({}, EditorHarness::USER_PREPARED, size);
        EXPECT_TRUE(importCube("cube", 0.5f));
        harness.editor().mOutlineWindow->getOutline()->select(nullptr, false, false);
        harness.frame();
        return harness;
    }

    // A cube of the given half side about the origin, one mesh of that name
    // (the import's group takes the file's).
    bool importCube(const std::string& name, float half)
    {
        const std::string path = mFolder.file(name + "-model.obj");
        std::string text = "o " + name + "\n";
        for (int corner = 0; corner < 8; ++corner) {
            const int sign[3] = {(corner & 1) != ((corner >> 1) & 1) ? 1 : -1, (corner & 2) ? 1 : -1,
                                 (corner & 4) ? 1 : -1};
            text += "v " + std::to_string(sign[0] * half) + " " + std::to_string(sign[1] * half) + " " +
                    std::to_string(sign[2] * half) + "\n";
        }
        writeWholeFile(path, text + "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n");
        return mHarness->editor().importModel(path.c_str());
    }

    Viewport& viewport() { return *mHarness->editor().mViewport; }
    CameraSceneObject& camera() { return *viewport().getCurrentCamera(); }
    const std::vector<vesk::SmartReference<SceneObject>>& selection()
    {
        return mHarness->editor().mOutlineWindow->getOutline()->getSelection();
    }

    // A press and release of one button, the modifiers held from the frame
    // before (the input surface reads them once per frame).
    void click(uint32_t button, int x, int y, uint16_t modifiers = 0)
    {
        mHarness->driver().holdModifiers(modifiers);
        mHarness->frame();
        mHarness->driver().press(button, x, y);
        mHarness->frame();
        mHarness->driver().release(button, x, y);
        mHarness->frame();
        mHarness->driver().holdModifiers(0);
        mHarness->frame();
    }

    std::string listText() { return viewport().mCameraList->getText(); }

    // Where the gizmo's X arrow lies right of the window's centre, found by
    // hovering along the centre row: the middle of the stretch where it is
    // hovered; -1 when it is nowhere.
    int findArrowX()
    {
        // The middle of the longest stretch that picks the arrow: the rings
        // that cross it take their own stretches.
        vesk::TransformHandle& gizmo = mHarness->editor().mScene->mTransformHandle;
        const int middle = corvane_test::longestStretchMiddle(299, [&](int step) {
            gizmo.grab(camera().mView, viewport().screenCoordsToRay(float(sCentreX + 1 + step), float(sCentreY)), true);
            return gizmo.mHovered == vesk::TransformHandle::PART_MOVE_X;
        });
        gizmo.mHovered = vesk::TransformHandle::PART_NONE;
        return middle < 0 ? -1 : sCentreX + 1 + middle;
    }

    corvane_test::TempFolder mFolder;
};

// Frames after which a still view has settled: the temporal smoothing then
// merges only frames of the still view (one more for the frame that finds
// the view still).
constexpr int sSettleFrames = vesk::PostRender::sHistoryCount + 1;

TEST_F(ViewportTest, DragsFollowTheModifierTable)
{
    start();
    Viewport& view = viewport();
    vesk::InputSurface& surface = *view.mInputSurface;
    CameraSceneObject& cam = camera();
    vesk::SkyBoxSceneObject& sky = *mHarness->editor().mScene->mSky;
    using Mask = vesk::ModifierMask;
    const struct {
        uint16_t mask;
        vesk::Control::MouseButton button;
        float dx;
        float dy;
        std::function<void(CameraSceneObject&)> expected;
        float skyDegrees;
    } cases[] = {
        {Mask::ALT, vesk::Control::MOUSE_BUTTON_LEFT, 1.0f, 0.0f, [](CameraSceneObject& c) { c.yaw(-0.1f); }, 0.0f},
        {Mask::ALT, vesk::Control::MOUSE_BUTTON_LEFT, 0.0f, 10.0f,
         [](CameraSceneObject& c) { c.pitch(10.0f * (10.0f / 11.0f) * (10.0f / 11.0f) * 0.4f); }, 0.0f},
        {Mask::ALT, vesk::Control::MOUSE_BUTTON_MIDDLE, 3.0f, -2.0f,
         [](CameraSceneObject& c) {
             c.panRight(-0.3f);
             c.panUp(0.2f);
         },
         0.0f},
        {Mask::SHIFT | Mask::ALT, vesk::Control::MOUSE_BUTTON_LEFT, 3.0f, -2.0f,
         [](CameraSceneObject& c) {
             c.panRight(-0.3f);
             c.panUp(0.2f);
         },
         0.0f},
        {Mask::ALT, vesk::Control::MOUSE_BUTTON_RIGHT, 0.0f, 5.0f, [](CameraSceneObject& c) { c.panBackward(0.5f); },
         0.0f},
        {Mask::SHIFT | Mask::ALT, vesk::Control::MOUSE_BUTTON_RIGHT, 3.0f, 3.0f, [](CameraSceneObject&) {}, 0.0f},
        {Mask::SHIFT | Mask::ALT, vesk::Control::MOUSE_BUTTON_MIDDLE, 3.0f, 3.0f, [](CameraSceneObject&) {}, 0.0f},
        {Mask::SHIFT, vesk::Control::MOUSE_BUTTON_RIGHT, 6.0f, 9.0f, [](CameraSceneObject&) {}, 3.0f},
        // Alt with Cmd folds to Alt with Ctrl: no navigation row.
        {Mask::ALT | Mask::CMD, vesk::Control::MOUSE_BUTTON_LEFT, 4.0f, 4.0f, [](CameraSceneObject&) {}, 0.0f},
    };
    for (int stereo : {DocumentSceneObject::STEREO_NONE, DocumentSceneObject::STEREO_CROSS_EYED}) {
        mHarness->editor().mScene->mDocument->mStereoMode = stereo;
        mHarness->frame();
        for (const auto& entry : cases) {
            const matrix start = cam.mLocalMatrix;
            const float radius = cam.mOrbitRadius;
            float angles[3];
            std::memcpy(angles, cam.mAngles, sizeof(angles));
            surface.mModifiers = entry.mask;
            surface.mButton = entry.button;
            surface.mX = float(sCentreX);
            surface.mY = float(sCentreY);
            surface.mDX = entry.dx;
            surface.mDY = entry.dy;
            const float skyBefore = sky.getRotation();
            Viewport::onMouseDrag(&surface, &view);
            const matrix dragged = cam.mLocalMatrix;
            EXPECT_NEAR(sky.getRotation() - skyBefore, entry.skyDegrees, 1e-4f) << entry.mask << " " << stereo;
            cam.mLocalMatrix = start;
            cam.transformChanged();
            cam.mOrbitRadius = radius;
            std::memcpy(cam.mAngles, angles, sizeof(angles));
            entry.expected(cam);
            EXPECT_TRUE(corvane_test::matrixNear(dragged, cam.mLocalMatrix)) << entry.mask << " " << stereo;
        }
    }
}

TEST_F(ViewportTest, WheelZoomsTheCurrentCamera)
{
    start();
    const float before = camera().mView.mFieldOfView;
    EXPECT_TRUE(viewport().scrollWheel(15.0f));
    EXPECT_NEAR(camera().mView.mFieldOfView, before * 0.9f, 1e-3f);
}

} // namespace

namespace {

TEST_F(ViewportTest, ClicksSelectAddAndClear)
{
    startWithCube();
    const vesk::SmartReference<SceneObject> cube = viewport().getObjectUnder(sCentreX, sCentreY);
    ASSERT_TRUE(cube) << "the framed cube lies under the centre";
    ASSERT_TRUE(selection().empty());

    click(0, sCentreX, sCentreY);
    ASSERT_EQ(selection().size(), 1u);
    EXPECT_EQ(selection()[0], cube);
    // Nothing at the viewport's corner: a click there clears, unless Ctrl.
    const int emptyX = 310;
    const int emptyY = 10;
    ASSERT_FALSE(viewport().getObjectUnder(emptyX, emptyY));
    click(0, emptyX, emptyY, KMOD_LCTRL);
    EXPECT_EQ(selection().size(), 1u) << "Ctrl keeps the selection";
    click(2, emptyX, emptyY);
    EXPECT_TRUE(selection().empty()) << "the right button selects too";

    // Ctrl adds: the main camera is selected first, then the cube joins it.
    mHarness->editor().mOutlineWindow->getOutline()->select(mHarness->editor().mScene->mMainCamera, false, false);
    click(0, sCentreX, sCentreY, KMOD_LCTRL);
    ASSERT_EQ(selection().size(), 2u);
    EXPECT_EQ(selection()[1], cube);
}

TEST_F(ViewportTest, CrossEyedAndBusyViewsTakeNoClicks)
{
    startWithCube();
    const struct {
        int stereo;
        int busy;
    } cases[] = {{DocumentSceneObject::STEREO_CROSS_EYED, 0}, {DocumentSceneObject::STEREO_HMD, 0},
                 {DocumentSceneObject::STEREO_NONE, 1}};
    for (const auto& entry : cases) {
        mHarness->editor().mScene->mDocument->mStereoMode = entry.stereo;
        viewport().mBusyCount = entry.busy;
        mHarness->frame();
        EXPECT_FALSE(viewport().mInteractive);
        EXPECT_FALSE(viewport().getObjectUnder(sCentreX, sCentreY));
        click(0, sCentreX, sCentreY);
        EXPECT_TRUE(selection().empty()) << entry.stereo;
        EXPECT_FALSE(mHarness->editor().mScene->mTransformHandle.grabbed());
    }
}

TEST_F(ViewportTest, MiddleClickAndShiftCtrlLeftMoveTheFocus)
{
    startWithCube();
    CameraSceneObject& cam = camera();
    const vect eye = worldPosition(cam);
    const vect toward = cam.mView.mTransform.getColumn(2) * -1.0f;
    // The cube's near face, half a unit before its centre, which the
    // framing puts straight ahead.
    const float centreDistance = distance(eye, vect(0.0f, 0.0f, 0.0f, 1.0f));
    const struct {
        uint32_t button;
        uint16_t modifiers;
    } cases[] = {{1, 0}, {0, KMOD_LSHIFT | KMOD_LCTRL}};
    for (const auto& entry : cases) {
        cam.mFocusPoint = vect(0.0f, 0.0f, 0.0f, 0.0f);
        click(entry.button, sCentreX, sCentreY, entry.modifiers);
        const vect focus = cam.mFocusPoint;
        const vect offset = focus - eye;
        EXPECT_NEAR(offset.x * toward.x + offset.y * toward.y + offset.z * toward.z, centreDistance - 0.5f, 0.05f)
            << entry.button;
        EXPECT_TRUE(selection().empty()) << "a focus pick selects nothing";
    }

    // Lights count even with the guides hidden; an ordinary selection
    // would pass through them.
    vesk::SmartReference<vesk::LightSceneObject> light = new vesk::LightSceneObject(mHarness->editor().mScene.get());
    mHarness->editor().mScene->addObject(light.get());
    matrix placed = light->mLocalMatrix;
    const vect front = eye + toward * (centreDistance * 0.5f);
    placed.setColumn(3, vect(front.x, front.y, front.z, 1.0f));
    light->mLocalMatrix = placed;
    light->checkChildTransforms();
    viewport().toggleGuidesDisplay();
    mHarness->frame();
    ASSERT_NE(viewport().getObjectUnder(sCentreX, sCentreY).get(), light.get());
    const vesk::SmartReference<SceneObject> cube = viewport().getObjectUnder(sCentreX, sCentreY);
    // In front of the cube the light takes the pick; inside it, the cube's
    // face the ray meets first does, for the focus and for a selection.
    const struct {
        float along;
        float focus;
    } placements[] = {{0.5f, centreDistance * 0.5f}, {1.0f, centreDistance - 0.5f}};
    for (const auto& entry : placements) {
        const vect at = eye + toward * (centreDistance * entry.along);
        placed.setColumn(3, vect(at.x, at.y, at.z, 1.0f));
        light->mLocalMatrix = placed;
        light->checkChildTransforms();
        mHarness->frame();
        click(1, sCentreX, sCentreY);
        const vect offset = cam.mFocusPoint - eye;
        EXPECT_NEAR(offset.x * toward.x + offset.y * toward.y + offset.z * toward.z, entry.focus, 0.05f)
            << entry.along;
    }
    viewport().toggleGuidesDisplay();
    mHarness->frame();
    click(0, sCentreX, sCentreY);
    ASSERT_EQ(selection().size(), 1u);
    EXPECT_EQ(selection()[0], cube) << "the light inside the cube is behind its face";
}

TEST_F(ViewportTest, AFramedSmallPartBeforeALargeOneIsDrawnWhole)
{
    EditorHarness& harness = start();
    vesk::Scene& scene = *harness.editor().mScene;
    ASSERT_TRUE(importCube("Small", 1.0f));
    ASSERT_TRUE(importCube("Large", 125.0f));
    const vesk::SmartReference<SceneObject> small = scene.findObjectByName("Small");
    const vesk::SmartReference<SceneObject> large = scene.findObjectByName("Large");
    ASSERT_TRUE(small && large);
    // Unlit red, so that every pixel of the small cube is told from the rest.
    static_cast<vesk::MeshSceneObject&>(*small).setMaterial(vesk::MaterialResource::create(
        "Red", "@Sub SRDiffusion = SRDiffusionUnlit\n@End\n\n@Sub SRAlbedo = SRAlbedoMap\n    Color = 1 0 0\n@End\n"
               "\n@Sub SRMerge = SRMerge\n@End\n"));
    // The large cube 300 units behind the small one, seen from the camera.
    const vect toward = camera().mView.mTransform.getColumn(2) * -1.0f;
    auto centreOf = [](const SceneObject& object) {
        vesk::AxisBounds bounds = vesk::AxisBounds::empty();
        object.getBoundsDeep(bounds, false);
        return vect((bounds.min[0] + bounds.max[0]) * 0.5f, (bounds.min[1] + bounds.max[1]) * 0.5f,
                     (bounds.min[2] + bounds.max[2]) * 0.5f, 0.0f);
    };
    SceneObject& largeTop = large->mParent && large->mParent != scene.mRoot.get() ? *large->mParent : *large;
    matrix moved = largeTop.mLocalMatrix;
    moved.setColumn(3, moved.getColumn(3) + centreOf(*small) + toward * 300.0f - centreOf(*large));
    largeTop.mLocalMatrix = moved;
    largeTop.checkChildTransforms();
    harness.editor().mOutlineWindow->getOutline()->select(small.get(), false, false);
    harness.driver().holdModifiers(KMOD_LCTRL);
    harness.driver().tap(SDLK_f);
    harness.frame();
    harness.driver().holdModifiers(0);
    // Nothing selected: no gizmo or highlight over the cube.
    harness.editor().mOutlineWindow->getOutline()->select(nullptr, false, false);
    harness.frames(sSettleFrames);

    // Every point well inside the small cube's outline shows its red.
    auto expectDrawnWhole = [&](const char* when) {
        int inside = 0;
        for (int y = 8; y < EditorHarness::sHeight - 8; y += 6) {
            for (int x = 308; x < EditorHarness::sWidth - 308; x += 6) {
                bool interior = true;
                for (const auto& d : {std::array<int, 2>{0, 0}, {-4, -4}, {4, -4}, {-4, 4}, {4, 4}})
                    interior = interior && viewport().getObjectUnder(float(x + d[0]), float(y + d[1])) == small;
                if (!interior)
                    continue;
                ++inside;
                const std::array<uint8_t, 4> bgra = harness.pixel(x, y);
                EXPECT_TRUE(bgra[2] > bgra[1] + 80 && bgra[2] > bgra[0] + 80)
                    << when << " at " << x << ", " << y << ": " << int(bgra[2]) << " " << int(bgra[1]) << " "
                    << int(bgra[0]);
            }
        }
        EXPECT_GT(inside, 50) << when;
    };
    expectDrawnWhole("framed");
    harness.driver().holdModifiers(KMOD_LALT);
    harness.frame();
    harness.driver().stroke(0, {{sCentreX, sCentreY}, {sCentreX + 20, sCentreY}, {sCentreX + 40, sCentreY + 10}});
    harness.driver().holdModifiers(0);
    // Frames enough for the view's accumulation to settle after the move.
    harness.frames(sSettleFrames);
    expectDrawnWhole("orbited");
}

TEST_F(ViewportTest, APressOnAGizmoArrowGrabsItAndADragMovesTheObject)
{
    startWithCube();
    const vesk::SmartReference<SceneObject> cube = viewport().getObjectUnder(sCentreX, sCentreY);
    ASSERT_TRUE(cube);
    mHarness->editor().mOutlineWindow->getOutline()->select(cube.get(), false, false);
    vesk::TransformHandle& gizmo = mHarness->editor().mScene->mTransformHandle;
    const int arrowX = findArrowX();
    ASSERT_GE(arrowX, 0) << "the X arrow points right";
    const vect before = worldPosition(*cube);
    mHarness->driver().press(0, arrowX, sCentreY);
    mHarness->frame();
    EXPECT_EQ(gizmo.mGrabbed, vesk::TransformHandle::PART_MOVE_X);
    EXPECT_EQ(selection().size(), 1u) << "the gizmo takes the press before selection";
    bool changed = false;
    for (int step = 1; step <= 4; ++step) {
        mHarness->driver().moveTo(arrowX + 10 * step, sCentreY);
        mHarness->frame();

        changed = changed || viewport().mViewChanged;
    }
    EXPECT_TRUE(changed) << "a moving gizmo restarts the accumulation";
    mHarness->driver().release(0, arrowX + 40, sCentreY);
    mHarness->frame();
    EXPECT_FALSE(gizmo.grabbed());
    const vect after = worldPosition(*cube);
    EXPECT_GT(after.x - before.x, 0.05f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);
}

// A turned, scaled or mirrored part seen from several sides: a press on an
// arrow or a ring of its gizmo and a drag along it, through the viewport's
// mouse calls, keep the pressed point of the arrow's line or of the ring
// under the pointer. An arrow seen nearly end-on or a ring seen nearly
// edge-on either takes no press or follows the pointer too; a drag started
// on it and run far across the screen, out and back, never moves the part
// much further than the pointer travels at its depth, nor turns it much
// more than the pointer turns about its centre.
TEST_F(ViewportTest, AGizmoDragKeepsThePressedPointUnderThePointer)
{
    startWithCube(EditorHarness::sSmallSize);
    const vesk::SmartReference<SceneObject> cube = mHarness->editor().mScene->findObjectByName("cube");
    ASSERT_TRUE(cube);
    vesk::TransformHandle& gizmo = mHarness->editor().mScene->mTransformHandle;
    Viewport& view = viewport();
    vesk::InputSurface& surface = *view.mInputSurface;
    surface.mModifiers = 0;
    surface.mButton = vesk::Control::MOUSE_BUTTON_LEFT;
    // Where a world point is seen in the window: the inverse of the ray
    // through a window point.
    const auto seenAt = [&view, this](const vect& p) {
        const vesk::View& eye = camera().mView;
        const float width = std::trunc(view.getBounds().getWidth());
        const float height = std::trunc(view.getBounds().getHeight());
        matrix toCamera = eye.mTransform;
        toCamera.invertAffine();
        const vect q = toCamera * vect(p.x, p.y, p.z, 1.0f);
        const float t = std::tan(0.5f * eye.mFieldOfView * vesk::MathUtil::sDegreesToRadians);
        float x = (q.x / -q.z / (t * width / height) + 1.0f) * 0.5f * width;
        float y = (q.y / -q.z / t + 1.0f) * 0.5f * height;
        view.makeWorldSpace(x, y);
        return std::array<float, 2>{x, y};
    };
    const auto pointTo = [&surface](const std::array<float, 2>& at) {
        surface.mDX = at[0] - surface.mX;
        surface.mDY = at[1] - surface.mY;
        surface.mX = at[0];
        surface.mY = at[1];
    };

    const struct {
        const char* what;
        float degrees[3];
        float scale[3];
    } frames[] = {
        {"unturned", {0, 0, 0}, {1, 1, 1}},
        {"a quarter turn about X", {90, 0, 0}, {1, 1, 1}},
        {"45 degrees about each axis, scaled (1, 2, 3)", {45, 45, 45}, {1, 2, 3}},
        {"mirrored on X, scaled 0.01", {0, 0, 0}, {-0.01f, 0.01f, 0.01f}},
        {"turned and mirrored on Y", {45, 45, 45}, {1, -1, 1}},
    };
    // The camera's turn about Y, then X, in degrees.
    const float orbits[][2] = {{0, 0}, {35, -25}, {-140, 50}};
    // How far an arrow is seen off the line of sight, or a ring off edge-on.
    const float grazings[] = {0.5f, 1.0f, 2.0f, 4.0f, 5.0f, 8.0f, 10.0f};
    const vect centre(0.25f, -0.5f, 0.125f, 1.0f);
    const float away = 6.0f;
    const float size = away * 0.4f * std::tan(0.5f * camera().mView.mFieldOfView * vesk::MathUtil::sDegreesToRadians);
    // How much further than the pointer a step may take the part: a pixel
    // on a steep part is a long way along it, but not without bound.
    const float mostGain = 20.0f;

    const auto placeCube = [&](const auto& frame) {
        mHarness->editor().mOutlineWindow->getOutline()->select(cube.get(), false, false);
        matrix scale;
        for (unsigned axis = 0; axis < 3; ++axis)
            scale[5 * axis] = frame.scale[axis];
        cube->setWorldTransform(corvane_test::placedMatrix(centre, frame.degrees, scale));
    };
    // The camera turned so, distance away, looking at the centre.
    const auto placeEye = [&](const matrix& turn) {
        CameraSceneObject& eye = camera();
        eye.mLocalMatrix = turn;
        eye.mLocalMatrix.setColumn(3, centre + eye.mLocalMatrix.getColumn(2) * away);
        eye.checkChildTransforms();
    };
    const auto isArrow = [](int part) { return part <= vesk::TransformHandle::PART_MOVE_Z; };
    const auto axisOf = [&](int part, unsigned offset) {
        const unsigned k = static_cast<unsigned>(part - (isArrow(part) ? vesk::TransformHandle::PART_MOVE_X
                                                                      : vesk::TransformHandle::PART_ROTATE_X));
        return gizmo.getTransform().getColumn((k + offset) % 3);
    };
    // Points along the part, from a frame that is the gizmo's: along an
    // arrow in gizmo sizes, round a ring in degrees.
    const auto along = [&](int part, float at) {
        if (isArrow(part))
            return centre + axisOf(part, 0) * (at * size);
        const float radians = at * vesk::MathUtil::sDegreesToRadians;
        return centre + (axisOf(part, 1) * std::cos(radians) + axisOf(part, 2) * std::sin(radians)) * (0.5f * size);
    };
    // The first place along the part, from the arrow's tip or from the
    // ring's diagonal, where the pointer finds it; negative for none.
    const auto findPart = [&](int part) {
        for (int i = 0; i < 24; ++i) {
            const float at = isArrow(part) ? 1.0f - 0.03f * float(i) : 45.0f + 15.0f * float(i);
            pointTo(seenAt(along(part, at)));
            Viewport::onMouseMove(&surface, &view);
            if (gizmo.mHovered == part)
                return at;
        }
        return -1.0f;
    };
    const auto followsThePointer = [&](int part, float start) {
        Viewport::onMouseDown(&surface, &view);
        ASSERT_EQ(gizmo.mGrabbed, part);
        const matrix pressed = cube->getWorldTransform();
        matrix fromPressed = pressed;
        ASSERT_TRUE(fromPressed.invert());
        const vect held = along(part, start);
        for (int step = 1; step <= 4; ++step) {
            SCOPED_TRACE(step);
            const std::array<float, 2> pointer = seenAt(along(part, start + (isArrow(part) ? 0.1f : 10.0f) * float(step)));
            pointTo(pointer);
            Viewport::onMouseDrag(&surface, &view);
            const matrix now = cube->getWorldTransform();
            const std::array<float, 2> seen = seenAt(now.mul44(fromPressed) * held);
            EXPECT_LE(std::hypot(seen[0] - pointer[0], seen[1] - pointer[1]), 1.0f) << "points from the pointer";
            EXPECT_TRUE(corvane_test::keepsShape(pressed, now));
            if (isArrow(part)) {
                EXPECT_TRUE(corvane_test::sameBits(now, pressed, 12)) << "a move keeps the basis";
            }
        }
        Viewport::onMouseUp(&surface, &view);
        EXPECT_FALSE(gizmo.grabbed());
    };
    // A press where the part is seen and a drag of 120 pixels the way it
    // runs on the screen, then 240 back.
    const auto staysWithTheTravel = [&](int part) {
        const bool arrow = isArrow(part);
        const std::array<float, 2> from = seenAt(along(part, arrow ? 1.0f : 45.0f));
        const std::array<float, 2> to = seenAt(along(part, arrow ? 0.0f : 50.0f));
        float way[2] = {to[0] - from[0], to[1] - from[1]};
        const float length = std::hypot(way[0], way[1]);
        if (length > 1e-3f) {
            way[0] /= length;
            way[1] /= length;
        } else {
            way[0] = 1.0f;
            way[1] = 0.0f;
        }
        pointTo(from);
        Viewport::onMouseMove(&surface, &view);
        Viewport::onMouseDown(&surface, &view);
        std::array<float, 2> pointer = from;
        for (int step = 1; step <= 30; ++step) {
            SCOPED_TRACE("step " + std::to_string(step) + ", grabbed " + std::to_string(gizmo.mGrabbed));
            const matrix before = cube->getWorldTransform();
            const vect c = before.getColumn(3);
            const std::array<float, 2> last = pointer, middle = seenAt(c);
            const float sign = step <= 10 ? 1.0f : -1.0f;
            pointer = {pointer[0] + sign * 12.0f * way[0], pointer[1] + sign * 12.0f * way[1]};
            pointTo(pointer);
            Viewport::onMouseDrag(&surface, &view);
            const matrix after = cube->getWorldTransform();
            // The pointer's travel at the part's distance, and its turn
            // about the part's centre, as the eye sees them.
            const vesk::View& eye = camera().mView;
            const float height = std::trunc(view.getBounds().getHeight());
            const float perPixel = 2.0f * distance(eye.mTransform.getColumn(3), c) *
                                   std::tan(0.5f * eye.mFieldOfView * vesk::MathUtil::sDegreesToRadians) / height;
            const float travel = std::hypot(pointer[0] - last[0], pointer[1] - last[1]) * perPixel;
            const float swept = std::fabs(std::remainder(std::atan2(pointer[1] - middle[1], pointer[0] - middle[0]) -
                                                             std::atan2(last[1] - middle[1], last[0] - middle[0]),
                                                         2.0f * vesk::MathUtil::sPi));
            EXPECT_LE(distance(after.getColumn(3), c), mostGain * travel + 1e-4f) << "moved for " << travel;
            matrix fromBefore = before;
            ASSERT_TRUE(fromBefore.invert());
            const matrix turn = after.mul44(fromBefore);
            const float cosine = std::clamp(0.5f * (turn[0] + turn[5] + turn[10] - 1.0f), -1.0f, 1.0f);
            EXPECT_LE(std::acos(cosine), mostGain * swept + 1e-3f) << "turned for " << swept;
        }
        Viewport::onMouseUp(&surface, &view);
    };

    int leftOut = 0;
    for (const auto& frame : frames) {
        for (const auto& orbit : orbits)
            for (int part = vesk::TransformHandle::PART_MOVE_X; part <= vesk::TransformHandle::PART_ROTATE_Z; ++part) {
                SCOPED_TRACE(std::string(frame.what) + ", orbit " + std::to_string(orbit[0]) + ", " +
                             std::to_string(orbit[1]) + ", part " + std::to_string(part));
                placeCube(frame);
                matrix turn;
                turn.rotate(orbit[0], 1);
                turn.rotate(orbit[1], 0);
                placeEye(turn);
                // An arrow seen end on and a ring seen edge on leave too
                // little on screen to drag along; the cases below take them.
                const float facing =
                    std::fabs(axisOf(part, 0).dot((camera().mView.mTransform.getColumn(3) - centre).getUnit()));
                if (isArrow(part) ? facing > 0.95f : facing < 0.2f) {
                    ++leftOut;
                    continue;
                }
                const float start = findPart(part);
                ASSERT_GE(start, 0.0f) << "the pointer finds the part";
                followsThePointer(part, start);
            }
        for (const float grazing : grazings)
            for (int part = vesk::TransformHandle::PART_MOVE_X; part <= vesk::TransformHandle::PART_ROTATE_Z; ++part) {
                SCOPED_TRACE(std::string(frame.what) + ", part " + std::to_string(part) + ", " +
                             std::to_string(grazing) + " degrees off " + (isArrow(part) ? "the sight" : "edge-on"));
                placeCube(frame);
                // Seen from the part's axis turned towards the next one by
                // the angle, or from the next one turned towards the axis.
                const float radians = grazing * vesk::MathUtil::sDegreesToRadians;
                const vect axis = axisOf(part, 0).getUnit(), next = axisOf(part, 1).getUnit();
                const vect z = isArrow(part) ? axis * std::cos(radians) + next * std::sin(radians)
                                             : next * std::cos(radians) + axis * std::sin(radians);
                const vect up = std::fabs(z.y) < 0.9f ? vect(0, 1, 0) : vect(1, 0, 0);
                const vect x = up.cross(z).getUnit(), y = z.cross(x);
                matrix turn;
                turn.setColumn(0, vect(x.x, x.y, x.z, 0.0f));
                turn.setColumn(1, vect(y.x, y.y, y.z, 0.0f));
                turn.setColumn(2, vect(z.x, z.y, z.z, 0.0f));
                placeEye(turn);
                const float start = findPart(part);
                EXPECT_TRUE(start >= 0.0f || grazing < 10.0f) << "a part this far off still takes a press";
                if (start >= 0.0f)
                    followsThePointer(part, start);
                staysWithTheTravel(part);
            }
    }
    EXPECT_LE(leftOut, 15) << "of " << std::size(frames) * std::size(orbits) * 6 << " drags";
}

TEST_F(ViewportTest, AnImportedPartKeepsItsScaleWhenPlacedByTypingOrByTheGizmo)
{
    // The import library's COLLADA sample: its part "LOD3sp" is modelled in
    // centimetres, a scale of 0.01 in its matrix.
    const std::string duck = "/usr/share/assimp/models/Collada/duck.dae";
    ASSERT_TRUE(std::filesystem::exists(duck)) << "the package assimp-testmodels is missing";
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    ASSERT_TRUE(editor.importModel(duck.c_str()));
    harness.frame();
    const std::array<int, 2> row = harness.rowPoint("LOD3sp");
    click(0, row[0], row[1]);
    ASSERT_EQ(selection().size(), 1u);
    const auto part = [&editor] { return editor.mScene->findObjectByName("LOD3sp"); };
    const auto size = [&part] {
        const vesk::AxisBounds& bounds = *part()->getBounds();
        return vect(bounds.max[0] - bounds.min[0], bounds.max[1] - bounds.min[1], bounds.max[2] - bounds.min[2]);
    };
    const matrix imported = part()->mLocalMatrix;
    ASSERT_NEAR(imported.getColumn(0).length(), 0.01f, 1e-6f);
    const vect importedSize = size();

    // Position X typed: only that number of the matrix changes.
    const std::array<int, 2> box = harness.pointAfter("Position: X");
    // A double click selects the box's text, which the typing replaces.
    click(0, box[0], box[1]);
    click(0, box[0], box[1]);
    harness.driver().typeTextAndReturn("0.5");
    harness.frame();
    matrix expected = imported;
    expected[12] = 0.5f;
    const matrix typed = part()->mLocalMatrix;
    EXPECT_TRUE(corvane_test::sameBits(typed, expected));
    EXPECT_TRUE(corvane_test::vectNear(size(), importedSize, 1e-5f));

    // The gizmo seen from in front of the part: its X arrow is where an
    // unscaled object's is, and a drag along it moves the part alone.
    vesk::CameraSceneObject& eye = camera();
    eye.mLocalMatrix = matrix();
    eye.mLocalMatrix.setColumn(3, worldPosition(*part()) + vect(0, 0, 5, 0));
    eye.checkChildTransforms();
    harness.frame();
    const int arrowX = findArrowX();
    ASSERT_GE(arrowX, 0) << "the X arrow points right";
    mHarness->driver().press(0, arrowX, sCentreY);
    mHarness->frame();
    for (int step = 1; step <= 4; ++step) {
        mHarness->driver().moveTo(arrowX + 10 * step, sCentreY);
        mHarness->frame();
    }
    mHarness->driver().release(0, arrowX + 40, sCentreY);
    mHarness->frame();
    const matrix dragged = part()->mLocalMatrix;
    EXPECT_GT(dragged[12], typed[12] + 0.05f);
    EXPECT_TRUE(corvane_test::floatsNear(dragged.m, typed.m, 12, 0.0f)) << "the same basis";
    EXPECT_TRUE(corvane_test::vectNear(size(), importedSize, 1e-5f));

    // Undo gives each matrix back bit for bit.
    editor.historyRevert(-1);
    EXPECT_TRUE(corvane_test::sameBits(part()->mLocalMatrix, typed));
    editor.historyRevert(-1);
    EXPECT_TRUE(corvane_test::sameBits(part()->mLocalMatrix, imported));
}

TEST_F(ViewportTest, FlightFollowsHeldKeysOnTheFrameClock)
{
    // Only the camera is looked at: the small window keeps the frames short.
    startWithCube(EditorHarness::sSmallSize);
    CameraSceneObject& cam = camera();
    // The keys held while the seconds pass on the clock, in frames of a
    // tenth of a second each.
    const auto hold = [this](std::initializer_list<SDL_Keycode> keys, double seconds) {
        for (SDL_Keycode key : keys)
            mHarness->driver().keyDown(key);
        mHarness->passTime(seconds, int(std::lround(seconds * 10.0)));
        for (SDL_Keycode key : keys)
            mHarness->driver().keyUp(key);
        mHarness->frame();
    };
    // W for one second: the move speed along the camera's -Z.
    const float speed = cam.getMoveSpeed();
    vect start = worldPosition(cam);
    const vect forward = cam.mView.mTransform.getColumn(2) * -1.0f;
    hold({SDLK_w}, 1.0);
    const vect moved = worldPosition(cam) - start;
    EXPECT_NEAR(moved.x, forward.x * speed, speed * 0.02f);
    EXPECT_NEAR(moved.y, forward.y * speed, speed * 0.02f);
    EXPECT_NEAR(moved.z, forward.z * speed, speed * 0.02f);

    start = worldPosition(cam);
    hold({SDLK_w, SDLK_s}, 0.5);
    EXPECT_LT(distance(worldPosition(cam), start), 1e-5f) << "W and S cancel";

    // Ctrl held, then W: a quarter of a second passes before it flies.
    mHarness->driver().holdModifiers(KMOD_LCTRL);
    mHarness->frame();
    mHarness->driver().holdModifiers(0);
    start = worldPosition(cam);
    mHarness->driver().keyDown(SDLK_w);
    mHarness->frames(14);
    EXPECT_LT(distance(worldPosition(cam), start), 1e-5f) << "held off";
    mHarness->frames(6);
    EXPECT_GT(distance(worldPosition(cam), start), speed * 0.02f) << "flying again";
    mHarness->driver().keyUp(SDLK_w);
    mHarness->frame();

    // A focused text box takes the keys.
    vesk::SmartReference<vesk::TextBox> box = new vesk::TextBox("");
    mHarness->editor().add(box);
    box->setBounds(GUIRect(10.0f, 10.0f, 200.0f, 30.0f));
    vesk::GUI::setFocus(box);
    start = worldPosition(cam);
    hold({SDLK_w, SDLK_a, SDLK_q}, 0.3);
    EXPECT_LT(distance(worldPosition(cam), start), 1e-5f) << "typing, not flying";
}

TEST_F(ViewportTest, TheCameraChooserFollowsTheScene)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    vesk::SmartReference<CameraSceneObject> second = new CameraSceneObject(editor.mScene.get());
    second->mName = "Second";
    editor.mScene->addObject(second.get());
    // Choosing the second item of the list looks through it.
    Viewport::onBuildCameraList(viewport().mCameraList, &viewport());
    ASSERT_TRUE(viewport().mCameraList->selectItem(1));
    EXPECT_EQ(viewport().getCurrentCamera(), second.get());
    harness.frame();
    EXPECT_EQ(listText(), "Second");

    second->mName = "Renamed";
    harness.frame();
    EXPECT_EQ(listText(), "Renamed");

    editor.mScene->mRoot->removeChild(second.get());
    harness.frame();
    EXPECT_EQ(editor.mScene->mDocument->mViewportCamera, editor.mScene->mMainCamera->mUID);
    EXPECT_EQ(viewport().getCurrentCamera(), editor.mScene->mMainCamera);
    EXPECT_EQ(listText(), editor.mScene->mMainCamera->mName);
    EXPECT_EQ(viewport().mCameraList->getMenu()->getItemCount(), 1);

    // A uid of an object that is no camera falls back without healing.
    editor.mScene->mDocument->mViewportCamera = editor.mScene->mSky->mUID;
    EXPECT_EQ(viewport().getCurrentCamera(), editor.mScene->mMainCamera);
    viewport().setCurrentCamera(nullptr);
    EXPECT_EQ(editor.mScene->mDocument->mViewportCamera, editor.mScene->mSky->mUID);

    // The chooser sits 4 points from the left and 1 below the top.
    const GUIRect& list = viewport().mCameraList->getBounds();
    EXPECT_FLOAT_EQ(list.getX0(), 4.0f);
    EXPECT_FLOAT_EQ(list.getY1(), viewport().getBounds().getHeight() - 1.0f);

    // A scene opened at start, whose camera the document names, shows it.
    editor.mScene->mDocument->mViewportCamera = editor.mScene->mMainCamera->mUID;
    const std::string path = mFolder.file("opened.cvscene");
    ASSERT_TRUE(editor.writeScene(path.c_str()));
    start({path}).frame();
    EXPECT_EQ(listText(), "Main Camera");
}

TEST_F(ViewportTest, TheViewChangesExactlyWhenSomethingMoves)
{
    EditorHarness& harness = start();
    Editor& editor = harness.editor();
    harness.frames(2);
    const uint64_t still = viewport().mViewHash;
    const std::function<void()> changes[] = {
        [this] { camera().yaw(5.0f); },
        [&editor] { editor.mScene->mDocument->mRenderOptions.mExtraWorldMatrix.rotate(10.0f, 1); },
        [&editor] { editor.mScene->mSky->setRotation(editor.mScene->mSky->getRotation() + 30.0f); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        harness.frame();
        EXPECT_FALSE(viewport().mViewChanged) << i;
        changes[i]();
        harness.frame();
        EXPECT_TRUE(viewport().mViewChanged) << i;
        harness.frame();
        EXPECT_FALSE(viewport().mViewChanged) << i;
    }
    EXPECT_NE(viewport().mViewHash, still);
    // A still view hashes alike frame after frame.
    const uint64_t settled = viewport().mViewHash;
    harness.frames(3);
    EXPECT_EQ(viewport().mViewHash, settled);
    // A gizmo that moves while nothing grabs it leaves the view alone.
    vesk::SmartReference<vesk::LightSceneObject> light = new vesk::LightSceneObject(editor.mScene.get());
    editor.mScene->addObject(light.get());
    editor.mOutlineWindow->getOutline()->select(light.get(), false, false);
    harness.frame();
    matrix moved = editor.mScene->mTransformHandle.getTransform();
    moved.m[12] += 1.0f;
    editor.mScene->mTransformHandle.setTransform(moved);
    editor.mOutlineWindow->getOutline()->select(nullptr, false, false);
    harness.frame();
    EXPECT_FALSE(viewport().mViewChanged);
}

TEST(ViewportSizes, RenderSizeFollowsScaleModeAndStereo)
{
    const struct {
        float width, height;
        int scale;
        int32_t mode, stereo;
        uint32_t maxTexture;
        int32_t outWidth, outHeight;
        bool renders;
    } cases[] = {
        {680.5f, 800.9f, 1, 1, 0, 8192, 680, 800, true},
        {680.0f, 800.0f, 2, 1, 0, 8192, 1360, 1600, true},
        {680.0f, 800.0f, 1, 0, 0, 8192, 340, 400, true},
        {681.0f, 801.0f, 1, 0, 0, 8192, 340, 400, true},
        {680.0f, 800.0f, 1, 2, 0, 8192, 1360, 1600, true},
        // Doubling is refused past half the largest texture.
        {680.0f, 800.0f, 1, 2, 0, 1400, 680, 800, true},
        {2100.0f, 800.0f, 1, 2, 0, 4096, 2100, 800, true},
        {680.0f, 800.0f, 1, 7, 0, 8192, 680, 800, true},
        {680.0f, 800.0f, 1, 1, 1, 8192, 680, 800, true},
        {680.0f, 800.0f, 1, 1, 2, 8192, 340, 800, true},
        {681.0f, 800.0f, 1, 0, 2, 8192, 170, 400, true},
        {680.0f, 800.0f, 1, 1, 3, 8192, 680, 800, true},
        // Sides that come to 0 render nothing.
        {680.0f, 0.0f, 1, 1, 0, 8192, 680, 0, false},
        {0.0f, 800.0f, 1, 1, 0, 8192, 0, 800, false},
        {1.0f, 800.0f, 1, 0, 0, 8192, 0, 400, false},
        {680.0f, 1.5f, 1, 0, 0, 8192, 340, 0, false},
        {1.0f, 800.0f, 1, 1, 2, 8192, 0, 800, false},
        {-20.0f, 800.0f, 1, 1, 0, 8192, -20, 800, false},
    };
    for (const auto& entry : cases) {
        int32_t width = -1;
        int32_t height = -1;
        EXPECT_EQ(Viewport::getRenderSize(entry.width, entry.height, entry.scale, entry.mode, entry.stereo,
                                          entry.maxTexture, width, height),
                  entry.renders)
            << entry.width << " x " << entry.height << " mode " << entry.mode << " stereo " << entry.stereo;
        EXPECT_EQ(width, entry.outWidth) << entry.width << " mode " << entry.mode << " stereo " << entry.stereo;
        EXPECT_EQ(height, entry.outHeight) << entry.height << " mode " << entry.mode;
    }
}

TEST(ViewportSizes, DeviceRectangleOfTheWindow)
{
    const struct {
        GUIRect rect;
        float width, height;
        float expected[4];
    } cases[] = {
        {GUIRect(300.0f, 0.0f, 980.0f, 800.0f), 1280.0f, 800.0f, {-0.53125f, 0.53125f, -1.0f, 1.0f}},
        {GUIRect(0.0f, 0.0f, 1280.0f, 800.0f), 1280.0f, 800.0f, {-1.0f, 1.0f, -1.0f, 1.0f}},
        {GUIRect(100.0f, 50.0f, 150.0f, 100.0f), 200.0f, 100.0f, {0.0f, 0.5f, 0.0f, 1.0f}},
    };
    for (const auto& entry : cases) {
        float out[4];
        Viewport::getDeviceRect(entry.rect, entry.width, entry.height, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(out[i], entry.expected[i]) << i;
    }
}

} // namespace

namespace {

// The editor's renderers replaced by counting ones.
class ViewportPictureTest : public ViewportTest
{
protected:
    void countRenders()
    {
        Editor& editor = mHarness->editor();
        mSceneRender = new CountingSceneRender();
        mPostRender = new CountingPostRender();
        editor.mSceneRender = mSceneRender.get();
        editor.mPostRender = mPostRender.get();
    }
    void resetCounts()
    {
        mSceneRender->eyeOffsets.clear();
        mSceneRender->watermarks = 0;
        mPostRender->flags.clear();
        mPostRender->temporal.clear();
    }
    // Whether a pixel of the last frame is covered (not the clear).
    bool covered(int x, int y) const { return mHarness->pixel(x, y)[3] != 0; }

    vesk::SmartReference<CountingSceneRender> mSceneRender;
    vesk::SmartReference<CountingPostRender> mPostRender;
};

TEST_F(ViewportPictureTest, TheViewFillsOnlyTheViewportsRectangle)
{
    EditorHarness& harness = start();
    harness.frame();
    viewport().setBounds(GUIRect(400.0f, 200.0f, 700.0f, 500.0f));
    harness.frame();
    // Inside, corner to corner.
    for (const auto& point : {std::array<int, 2>{401, 201}, {698, 498}, {550, 350}})
        EXPECT_TRUE(covered(point[0], point[1])) << point[0] << ", " << point[1];
    // Around it, where the viewport lay before, only the clear.
    for (const auto& point : {std::array<int, 2>{398, 350}, {702, 350}, {550, 198}, {550, 502}, {900, 700}})
        EXPECT_FALSE(covered(point[0], point[1])) << point[0] << ", " << point[1];
}

TEST_F(ViewportPictureTest, ASideOfNoPixelsRendersNothingAndThePanelsStillDraw)
{
    EditorHarness& harness = start();
    countRenders();
    Editor& editor = harness.editor();
    const struct {
        GUIRect bounds;
        int32_t mode;
    } cases[] = {{GUIRect(300.0f, 400.0f, 980.0f, 400.0f), 1}, {GUIRect(300.0f, 0.0f, 301.0f, 800.0f), 0}};
    for (const auto& entry : cases) {
        editor.mScene->mDocument->mResolutionMode = entry.mode;
        viewport().setBounds(entry.bounds);
        resetCounts();
        harness.frame();
        EXPECT_TRUE(mSceneRender->eyeOffsets.empty()) << entry.mode;
        EXPECT_TRUE(mPostRender->flags.empty()) << entry.mode;
        const int tabY = int(editor.mTabSelector->getBounds().getCenterY());
        EXPECT_TRUE(covered(50, tabY)) << "the panels draw";
    }
}

TEST_F(ViewportPictureTest, RedCyanRendersEachEyeWithoutAccumulation)
{
    EditorHarness& harness = start();
    countRenders();
    DocumentSceneObject& document = *harness.editor().mScene->mDocument;
    document.mEyeSeparation = 0.25f;
    using Flags = vesk::PostRenderOptions;
    // A still mono view accumulates.
    harness.frames(3);
    resetCounts();
    harness.frame();
    EXPECT_EQ(mSceneRender->eyeOffsets, (std::vector<float>{0.0f}));
    EXPECT_EQ(mPostRender->flags, (std::vector<uint32_t>{Flags::FLAG_MONO | Flags::FLAG_LEFT_EYE}));
    EXPECT_EQ(mPostRender->temporal, (std::vector<bool>{true}));
    const struct {
        bool swap;
        std::vector<float> offsets;
    } cases[] = {{false, {-0.125f, 0.125f}}, {true, {0.125f, -0.125f}}};
    document.mStereoMode = DocumentSceneObject::STEREO_RED_CYAN;
    for (const auto& entry : cases) {
        document.mSwapEyes = entry.swap;
        harness.frame();
        resetCounts();
        harness.frame();
        EXPECT_EQ(mSceneRender->eyeOffsets, entry.offsets);
        EXPECT_EQ(mPostRender->flags, (std::vector<uint32_t>{Flags::FLAG_ANAGLYPH | Flags::FLAG_LEFT_EYE,
                                                             Flags::FLAG_ANAGLYPH | Flags::FLAG_RIGHT_EYE}));
        EXPECT_EQ(mPostRender->temporal, (std::vector<bool>{false, false}));
    }
}

TEST_F(ViewportPictureTest, RedCyanShiftsTheRedChannelAgainstGreenAndBlue)
{
    EditorHarness& harness = startWithCube();
    Editor& editor = harness.editor();
    DocumentSceneObject& document = *editor.mScene->mDocument;
    document.mAntiAliasing = 0;
    document.mEyeSeparation = 0.3f;
    // The cube to the left of the view's centre.
    CameraSceneObject& cam = camera();
    cam.panRight(60.0f);
    document.mStereoMode = DocumentSceneObject::STEREO_RED_CYAN;
    harness.frames(2);
    const vesk::SmartReference<vesk::Image> picture = harness.readBack();
    ASSERT_TRUE(picture);
    const uint8_t* bytes = static_cast<const uint8_t*>(picture->getPlane(0, 0)->data);
    // The strongest step along the middle row, per channel (B, G, R bytes).
    const auto edge = [&](int channel) {
        int best = -1;
        int bestStep = 0;
        for (int x = 301; x < 978; ++x) {
            const uint8_t* here = bytes + (size_t(sCentreY) * EditorHarness::sWidth + x) * 4;
            const int step = std::abs(int(here[4 + channel]) - int(here[channel]));
            if (step > bestStep) {
                bestStep = step;
                best = x;
            }
        }
        return best;
    };
    const int blue = edge(0);
    const int green = edge(1);
    const int red = edge(2);
    ASSERT_GE(red, 0);
    EXPECT_LE(std::abs(green - blue), 1) << "green and blue come from one eye";
    EXPECT_GE(std::abs(red - green), 3) << "red from the other, shifted: red " << red << ", green " << green;
}

TEST_F(ViewportPictureTest, AWatermarkHiddenInTheViewportIsNotDrawn)
{
    EditorHarness& harness = start();
    countRenders();
    DocumentSceneObject& document = *harness.editor().mScene->mDocument;
    document.mAntiAliasing = 0;
    const struct {
        bool enabled;
        bool hidden;
        int drawn;
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    std::vector<corvane_test::Picture> pictures;
    for (const auto& entry : cases) {
        document.mWatermark.mEnabled = entry.enabled;
        document.mWatermark.mHideInViewport = entry.hidden;
        harness.frame();
        resetCounts();
        harness.frame();
        EXPECT_EQ(mSceneRender->watermarks, entry.drawn) << entry.enabled << entry.hidden;
        pictures.push_back(corvane_test::Picture::of(*harness.readBack()));
    }
    // More than 8 levels of a byte apart.
    const float tolerance = 8.5f / 255.0f;
    EXPECT_GT(pictures[0].differing(pictures[2], tolerance), 100) << "the watermark shows";
    EXPECT_EQ(pictures[1].differing(pictures[2], tolerance), 0) << "hidden: as without one";
}

} // namespace
