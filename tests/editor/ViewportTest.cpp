/*
 * Exercises the editor viewport through a running editor harness. The fixture can import a cube,
 * deselect it and click with modifiers. The counting renderer subclasses record each call before
 * delegating to the real renderer. The drag test feeds synthetic deltas straight into the
 * viewport's drag callback and compares the camera against the same motion built from the camera's
 * own yaw, pitch and pan calls. The wheel test checks how the field of view changes.
 */
#include "corvane/editor/Viewport.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "corvane/editor/Editor.h"
#include "corvane/editor/OutlineWindow.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/InputSurface.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/TextBox.h"
#include "corvane/platform/core/ModifierMask.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/objects/TransformHandle.h"
#include "support/EditorHarnessTest.h"
#include "support/TempFolder.h"

using corvane_test::EditorHarness;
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
        // One entry per render call, in call order, so a frame that renders more than once leaves
        // more than one offset.
        eyeOffsets.push_back(options.mView.mEyeOffset);
        // Delegating keeps the frame drawn as usual, so counting does not change what the viewport
        // shows.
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
        // Flags and the temporal flag are pushed together, so their two vectors always stay the
        // same length, one entry per present.
        flags.push_back(options.mFlags);
        temporal.push_back(options.mTemporalAA);
        PostRender::present(options, effect, reuseBloom);
    }
    std::vector<uint32_t> flags;
    std::vector<bool> temporal;
};

vect position(const SceneObject& object)
{
    // The world translation lives in column 3 of the transform.
    return object.getWorldTransform().getColumn(3);
}

float distance(const vect& a, const vect& b)
{
    const vect d = a - b;
    // Only x, y and z count; any w difference is ignored.
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

class ViewportTest : public corvane_test::EditorHarnessTest
{
protected:
    // A unit cube around the origin, imported and framed by the main
    // camera, with nothing selected.
    EditorHarness& startWithCube()
    {
        EditorHarness& harness = start();
        const std::string path = mFolder.file("cube.obj");
        // Eight corners at plus or minus 0.5 and six quad faces, indexed from 1 as OBJ requires,
        // giving a closed unit cube.
        writeWholeFile(path, "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
                             "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
                             "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n");
        EXPECT_TRUE(harness.editor().importModel(path.c_str()));
        // Clearing the selection here lets each test start with nothing picked, whatever the
        // import chose.
        harness.editor().mOutlineWindow->select(nullptr, false);
        // One frame lets the import and the deselection settle before the test reads any state.
        harness.frame();
        return harness;
    }

    Viewport& viewport() { return *mHarness->editor().mViewport; }
    CameraSceneObject& camera() { return *viewport().getCurrentCamera(); }
    const std::vector<vesk::SmartReference<SceneObject>>& selection()
    {
        return mHarness->editor().mOutlineWindow->getSelection();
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
        // Dropping the modifiers and running one more frame means the next action starts with none
        // held.
        mHarness->driver().holdModifiers(0);
        mHarness->frame();
    }

    std::string listText() { return viewport().mCameraList->getText(); }

    corvane_test::TempFolder mFolder;
};

// The window's centre is the viewport's: the side columns are equal.
constexpr int sCentreX = 640;
constexpr int sCentreY = 400;

TEST_F(ViewportTest, DragsFollowTheModifierTable)
{
    start();
    Viewport& view = viewport();
    vesk::InputSurface& surface = *view.mInputSurface;
    CameraSceneObject& cam = camera();
    vesk::SkyBoxSceneObject& sky = *mHarness->editor().mScene->mSky;
    using Mask = vesk::ModifierMask;
    // Each row gives modifiers, button, drag delta, the camera motion expected (replayed through
    // the camera's own API) and the sky turn in degrees. Worked rows: Alt+left with dx 1 gives
    // yaw(-0.1), and Alt+middle with (3, -2) gives panRight(-0.3), panUp(0.2), so 0.1 per pixel
    // with both signs inverted. Alt+right with dy 5 gives panBackward(0.5). The pitch row is
    // 10*(10/11)^2*0.4, about 3.306. Rows with empty lambdas expect the camera to stay put.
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
    // The whole table runs with stereo off and cross-eyed, so navigation must not depend on the
    // stereo mode. The frame lets the mode change take effect first.
    for (int stereo : {DocumentSceneObject::STEREO_NONE, DocumentSceneObject::STEREO_CROSS_EYED}) {
        mHarness->editor().mScene->mDocument->mStereoMode = stereo;
        mHarness->frame();
        for (const auto& entry : cases) {
            // Matrix, orbit radius and angles are saved so the expected motion can later be
            // replayed from exactly the state the drag began from.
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
            // Calling the static callback directly, with the surface as sender and the viewport as
            // user data, skips event dispatch so the deltas arrive exact.
            Viewport::onMouseDrag(&surface, &view);
            const matrix dragged = cam.mLocalMatrix;
            EXPECT_NEAR(sky.getRotation() - skyBefore, entry.skyDegrees, 1e-4f) << entry.mask << " " << stereo;
            cam.mLocalMatrix = start;
            // Written matrices are followed by transformChanged so any state derived from the
            // local matrix matches the restored start.
            cam.transformChanged();
            cam.mOrbitRadius = radius;
            std::memcpy(cam.mAngles, angles, sizeof(angles));
            entry.expected(cam);
            // All 16 elements must match within 1e-5, so any extra motion fails the row, for
            // example a roll during a yaw.
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(dragged.m[i], cam.mLocalMatrix.m[i], 1e-5f) << entry.mask << " " << i << " " << stereo;
        }
    }
}

TEST_F(ViewportTest, WheelZoomsTheCurrentCamera)
{
    start();
    const float before = camera().mView.mFieldOfView;
    EXPECT_TRUE(viewport().scrollWheel(15.0f));
    // A wheel step of 15 narrows the field of view to 0.9 of its value, and scrollWheel reports
    // the event handled.
    EXPECT_NEAR(camera().mView.mFieldOfView, before * 0.9f, 1e-3f);
}

} // namespace
