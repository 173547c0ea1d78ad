/*
 * The editor's 3D view in action: an input surface hands mouse events to static callbacks, which
 * turn modifier and button combinations into sky or camera motion, or into picking, selecting and
 * focusing along rays from the current camera, while held keys fly it. A list box picks the
 * camera, stored as a UID in the document. Each frame animateSelf resyncs that list, hashes the
 * view and the grabbed gizmo into mViewChanged, and decides whether the view is interactive.
 * drawSelf then ends the GUI scene, fills an EyeFrame with the size, stereo set-up and rectangles,
 * renders each eye through ViewRender, and records whether the driver refused anything.
 */
#include "corvane/editor/app/Viewport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/app/OutlineWindow.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/InputSurface.h"
#include "corvane/gui/KeyShortcut.h"
#include "corvane/gui/ListBox.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/core/Fnv1.h"
#include "corvane/platform/core/ModifierMask.h"
#include "corvane/platform/shell/GraphicsWindow.h"
#include "corvane/render/Oculus.h"
#include "corvane/render/OculusInfo.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/render/SceneRender.h"
#include "corvane/render/ViewRender.h"
#include "corvane/render/ViewRenderDesc.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "cpr/src/Context.h"
#include "cpr/src/DriverGate.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

// Offsets in points for the camera chooser: positionCameraMenu shifts it to x = 4 and y = height
// minus its own height minus 1.
constexpr float sCameraMenuLeft = 4.0f;
constexpr float sCameraMenuTop = 1.0f;
// A horizontal drag of 10 points turns the sky 5 degrees.
constexpr float sSkyDegreesPerPoint = 0.5f;
constexpr float sOrbitDegreesPerPoint = 0.4f;
// Shared by pan and dolly: a 20-point drag moves the camera 2 units.
constexpr float sPanPerPoint = 0.1f;
// The wheel delta is divided by this, so a delta of 300 zooms by 2.
constexpr float sWheelPerZoom = 150.0f;
// Seconds the flight keys stay held off after Ctrl was last down.
constexpr float sFlightHoldOff = 0.25f;
// Render scale of the guides' lines and icons per resolution mode.
constexpr float sGuideScales[] = {0.5f, 1.0f, 2.0f};

using Mask = ModifierMask;

// The action a drag performs; DRAG_NONE swallows the drag, and DRAG_GIZMO is what findDrag returns
// when no table row matches.
enum Drag
{
    DRAG_SKY,
    DRAG_ORBIT,
    DRAG_PAN,
    DRAG_DOLLY,
    DRAG_NONE,
    DRAG_GIZMO,
};

// Exact masks after folding; -1 matches any button. The first row that
// matches wins; a mask in no row drags the gizmo.
struct DragRow
{
    uint32_t mask;
    int button;
    Drag drag;
};

// Row order matters: Shift with any button rotates the sky, and Shift+Alt+left pans before the
// catch-all Shift+Alt row, so Shift+Alt+right does nothing and Ctrl+left drags the gizmo.
constexpr DragRow sDragTable[] = {
    {Mask::SHIFT, -1, DRAG_SKY},
    {Mask::ALT, Control::MOUSE_BUTTON_LEFT, DRAG_ORBIT},
    {Mask::ALT, Control::MOUSE_BUTTON_MIDDLE, DRAG_PAN},
    {Mask::ALT, Control::MOUSE_BUTTON_RIGHT, DRAG_DOLLY},
    {Mask::SHIFT | Mask::ALT, Control::MOUSE_BUTTON_LEFT, DRAG_PAN},
    {Mask::SHIFT | Mask::ALT, -1, DRAG_NONE},
};

Drag findDrag(uint32_t mask, int button)
{
    for (const DragRow& row : sDragTable) {
        if (Mask::same(row.mask, mask) && (row.button < 0 || row.button == button))
            return row.drag;
    }
    return DRAG_GIZMO;
}

// Small motions are damped: a one-point drag turns 0.1 degrees, ten
// points about 3.31.
float orbitDegrees(float delta)
{
    // The damping is never negative, so the sign of delta is kept; for large drags it nears 1 and
    // the turn nears 0.4 degrees per point.
    const float damping = std::fabs(delta) / (std::fabs(delta) + 1.0f);
    return delta * damping * damping * sOrbitDegreesPerPoint;
}

// Continues an FNV-1 hash over the raw bytes of the matrix, so any bit that differs gives a new
// hash.
uint64_t hashMatrix(uint64_t hash, const matrix& m)
{
    return Fnv1::hash(hash, m.m, sizeof(m.m));
}

void collectCameras(const Scene& scene, std::vector<SmartReference<SceneObject>>& cameras)
{
    scene.findObjectsByType(cameras, CameraSceneObject::sType);
}

vect cameraPosition(const CameraSceneObject& camera)
{
    // The translation column gives the camera's position; w is set to 1 to mark it as a point.
    const vect column = camera.mView.mTransform.getColumn(3);
    return vect(column.x, column.y, column.z, 1.0f);
}

} // namespace

Viewport::Viewport(Editor* editor) : EditorModule(editor)
{
    // The surface passes this viewport as user data to each static handler, which casts it back.
    mInputSurface = new InputSurface();
    mInputSurface->mOnMouseDown = {onMouseDown, this};
    mInputSurface->mOnMouseUp = {onMouseUp, this};
    mInputSurface->mOnMouseDrag = {onMouseDrag, this};
    mInputSurface->mOnMouseMove = {onMouseMove, this};
    add(mInputSurface);

    SmartReference<ListBox> cameraList = new ListBox(nullptr);
    cameraList->setTextTracksSelectedItem(true);
    cameraList->setIconMode(ListBox::ICON_MODE_LEGIBLE);
    // The list is rebuilt from the scene each time it opens, so it never holds stale cameras.
    cameraList->mOpenCallback = {onBuildCameraList, this};
    cameraList->mCallback = {onSelectCamera, this};
    cameraList->autoSize();
    mCameraList = cameraList.get();
    add(cameraList);
}

void Viewport::setBounds(const GUIRect& bounds)
{
    Control::setBounds(bounds);
    // The surface covers the whole viewport in local coordinates; the chooser is placed again
    // because its position depends on the height.
    mInputSurface->setBounds(GUIRect(0.0f, 0.0f, bounds.getWidth(), bounds.getHeight()));
    positionCameraMenu();
}

void Viewport::positionCameraMenu()
{
    mCameraList->autoSize();
    GUIRect list = mCameraList->getBounds();
    list.shiftTo(sCameraMenuLeft, mBounds.getHeight() - list.getHeight() - sCameraMenuTop);
    mCameraList->setBounds(list);
}

CameraSceneObject* Viewport::getCurrentCamera() const
{
    const Scene& scene = *mEditor->mScene;
    // A UID that names nothing, or names an object that is not a camera, falls back to the main
    // camera.
    const SmartReference<SceneObject> found = scene.findObjectByID(scene.mDocument->mViewportCamera);
    if (found && found->getType() == CameraSceneObject::sType)
        return static_cast<CameraSceneObject*>(found.get());
    return scene.mMainCamera;
}

void Viewport::setCurrentCamera(CameraSceneObject* camera)
{
    // Only the UID is written; the chooser catches up in animateSelf when its selected name no
    // longer matches.
    if (camera)
        mEditor->mScene->mDocument->mViewportCamera = camera->mUID;
}

vect Viewport::screenCoordsToRay(float x, float y) const
{
    // The copied view gets the viewport's size in points, not the render size; the clamp keeps a
    // negative width from being converted to an unsigned value.
    makeLocalSpace(x, y);
    View view = getCurrentCamera()->mView;
    view.mWidth = static_cast<uint32_t>(std::max(0.0f, mBounds.getWidth()));
    view.mHeight = static_cast<uint32_t>(std::max(0.0f, mBounds.getHeight()));
    float direction[3];
    view.unproject(direction, x, y);
    return vect(direction[0], direction[1], direction[2], 0.0f);
}

SmartReference<SceneObject> Viewport::pick(float x, float y, bool guidesHidden, vect& hit) const
{
    const vect origin = cameraPosition(*getCurrentCamera());
    const vect direction = screenCoordsToRay(x, y);
    // select shortens the distance to the nearest hit; on a miss the hit point is not finite, so
    // callers use it only when an object is found.
    float distance = std::numeric_limits<float>::infinity();
    SmartReference<SceneObject> found = mEditor->mScene->mRoot->select(origin, direction, distance, guidesHidden);
    hit = origin + direction * distance;
    hit.w = 1.0f;
    return found;
}

SmartReference<SceneObject> Viewport::getObjectUnder(float x, float y) const
{
    // Nothing can be picked during stereo from cross-eyed mode on or while busy.
    if (!mInteractive)
        return nullptr;
    vect hit;
    return pick(x, y, !mShowGuides, hit);
}

void Viewport::selectAt(float x, float y, bool additive)
{
    Scene& scene = *mEditor->mScene;
    // A click that grabs the gizmo (false: not a hover) leaves the selection as it is.
    if (scene.mTransformHandle.grab(getCurrentCamera()->mView, screenCoordsToRay(x, y), false))
        return;
    vect hit;
    const SmartReference<SceneObject> found = pick(x, y, !mShowGuides, hit);
    // An additive miss keeps the selection; a plain miss passes null, which clears it.
    if (found || !additive)
        mEditor->mOutlineWindow->getOutline()->select(found.get(), additive, false);
}

void Viewport::focusAt(float x, float y)
{
    vect hit;
    // guidesHidden is false here, so lights and cameras can take the focus.
    if (pick(x, y, false, hit))
        getCurrentCamera()->setFocusPoint(hit);
}

void Viewport::onMouseDown(Control* sender, void* viewport)
{
    Viewport& self = *static_cast<Viewport*>(viewport);
    if (!self.mInteractive)
        return;
    const InputSurface& surface = *static_cast<InputSurface*>(sender);
    // With neither Shift nor Alt, middle focuses and any other button selects, with Ctrl adding to
    // the selection; exactly Shift+Cmd with left also focuses, and other Shift or Alt presses are
    // left to onMouseDrag.
    const uint32_t mask = Mask::fold(surface.mModifiers);
    if ((mask & (Mask::SHIFT | Mask::ALT)) == 0) {
        if (surface.mButton == MOUSE_BUTTON_MIDDLE)
            self.focusAt(surface.mX, surface.mY);
        else
            self.selectAt(surface.mX, surface.mY, (mask & Mask::CTRL) != 0);
    } else if (surface.mButton == MOUSE_BUTTON_LEFT && Mask::same(mask, Mask::SHIFT | Mask::CMD)) {
        self.focusAt(surface.mX, surface.mY);
    }
}

void Viewport::onMouseUp(Control*, void* viewport)
{
    // Released on every mouse up, even while not interactive, so no grab outlives the press.
    static_cast<Viewport*>(viewport)->mEditor->mScene->mTransformHandle.ungrab();
}

void Viewport::onMouseDrag(Control* sender, void* viewport)
{
    Viewport& self = *static_cast<Viewport*>(viewport);
    const InputSurface& surface = *static_cast<InputSurface*>(sender);
    Scene& scene = *self.mEditor->mScene;
    CameraSceneObject& camera = *self.getCurrentCamera();
    const float dx = surface.mDX;
    const float dy = surface.mDY;
    // The raw modifiers are passed here, while onMouseDown folds them first.
    switch (findDrag(surface.mModifiers, surface.mButton)) {
    case DRAG_SKY:
        scene.mSky->setRotation(scene.mSky->getRotation() + dx * sSkyDegreesPerPoint);
        break;
    case DRAG_ORBIT:
        // dx yaws with the opposite sign and dy pitches; both are damped by orbitDegrees.
        camera.yaw(-orbitDegrees(dx));
        camera.pitch(orbitDegrees(dy));
        break;
    case DRAG_PAN:
        // Example: dx = 10 pans right by -1 and dy = -5 pans up by 0.5.
        camera.panRight(-dx * sPanPerPoint);
        camera.panUp(-dy * sPanPerPoint);
        break;
    case DRAG_DOLLY:
        // Example: dy = 10 moves the camera back 1 unit.
        camera.panBackward(dy * sPanPerPoint);
        break;
    case DRAG_NONE:
        break;
    case DRAG_GIZMO:
        if (self.mInteractive)
            scene.mTransformHandle.drag(camera.mView, self.screenCoordsToRay(surface.mX - dx, surface.mY - dy),
                                        self.screenCoordsToRay(surface.mX, surface.mY));
        break;
    }
}

void Viewport::onMouseMove(Control* sender, void* viewport)
{
    Viewport& self = *static_cast<Viewport*>(viewport);
    const InputSurface& surface = *static_cast<InputSurface*>(sender);
    // Hovering grabs with the third argument true, whereas a click in selectAt passes false.
    self.mEditor->mScene->mTransformHandle.grab(self.getCurrentCamera()->mView,
                                                self.screenCoordsToRay(surface.mX, surface.mY), true);
}

bool Viewport::scrollWheel(float delta)
{
    // Example: a delta of -150 zooms by -1; the wheel is always consumed.
    getCurrentCamera()->zoom(delta / sWheelPerZoom);
    return true;
}

void Viewport::checkShortcutSelf(const Input& input)
{
    const SmartReference<Control> focus = GUI::getFocus();
    // While a control that takes tab focus, such as a text box, has the focus, typed letters do
    // not fly the camera.
    if (focus && focus->acceptsTabFocus())
        return;
    // Every call with Ctrl held restarts the hold-off and blocks flight.
    if (Mask::fold(KeyShortcut::heldModifiers(input)) & Mask::CTRL) {
        mFlightHoldOff = sFlightHoldOff;
        return;
    }
    if (mFlightHoldOff > 0.0f) {
        // Counts down by one clock step per call; with a step of 1/60 s, flight resumes after
        // about 15 calls.
        mFlightHoldOff -= AppClock::Step;
        return;
    }
    const auto held = [&input](Input::Key key) { return input.keys[key].down ? AppClock::Step : 0.0f; };
    const Input::Key keys[] = {Input::KEY_W, Input::KEY_A, Input::KEY_S, Input::KEY_D, Input::KEY_Q, Input::KEY_E};
    // Returns early when none of the flight keys is down, so the camera is not moved by a zero
    // vector.
    if (std::none_of(std::begin(keys), std::end(keys), [&input](Input::Key key) { return input.keys[key].down; }))
        return;
    // Each held key adds or subtracts one step on its axis, so opposing keys cancel; W and D held
    // give (Step, 0, -Step).
    const vect amount(held(Input::KEY_D) - held(Input::KEY_A), held(Input::KEY_Q) - held(Input::KEY_E),
                      held(Input::KEY_S) - held(Input::KEY_W), 0.0f);
    getCurrentCamera()->move(amount);
}

void Viewport::onBuildCameraList(Control*, void* viewport)
{
    Viewport& self = *static_cast<Viewport*>(viewport);
    std::vector<SmartReference<SceneObject>> cameras;
    // onSelectCamera collects the cameras again and indexes the same order, so the scene must list
    // them alike between opening and choosing.
    collectCameras(*self.mEditor->mScene, cameras);
    const CameraSceneObject* current = self.getCurrentCamera();
    self.mCameraList->clearItems();
    int currentIndex = -1;
    for (size_t i = 0; i < cameras.size(); ++i) {
        self.mCameraList->addItem(cameras[i]->mName.c_str());
        if (cameras[i].get() == current)
            currentIndex = static_cast<int>(i);
    }
    // When the current camera is not listed (index -1) or is refused, the first item is selected.
    if (!self.mCameraList->selectItem(currentIndex))
        self.mCameraList->selectItem(0);
    // New names may change the list's width, so it is placed again.
    self.positionCameraMenu();
}

void Viewport::onSelectCamera(Control*, void* viewport)
{
    Viewport& self = *static_cast<Viewport*>(viewport);
    std::vector<SmartReference<SceneObject>> cameras;
    collectCameras(*self.mEditor->mScene, cameras);
    const int chosen = self.mCameraList->getSelectedItem();
    // An out-of-range choice leaves the document's camera unchanged.
    if (chosen >= 0 && chosen < static_cast<int>(cameras.size()))
        self.mEditor->mScene->mDocument->mViewportCamera = cameras[chosen]->mUID;
    self.positionCameraMenu();
}

void Viewport::animateSelf()
{
    Control::animateSelf();
    Scene& scene = *mEditor->mScene;
    DocumentSceneObject& document = *scene.mDocument;
    const SmartReference<SceneObject> named = scene.findObjectByID(document.mViewportCamera);
    // When the named camera is gone, the main camera becomes the document's camera and the list is
    // refilled to show it.
    if (!named) {
        document.mViewportCamera = scene.mMainCamera->mUID;
        onBuildCameraList(mCameraList, this);
    } else {
        // A list never built (a scene opened at start) shows no camera.
        const Menu::MenuItem* item = mCameraList->getMenu()->getItem(mCameraList->getSelectedItem());
        // Comparing names catches a renamed camera, or one chosen through setCurrentCamera, and
        // rebuilds the list.
        if (!item || item->text != named->mName)
            onBuildCameraList(mCameraList, this);
    }

    // Combines the camera view, the extra world matrix and the active sky's light matrix;
    // mViewChanged holds for this frame only, and drawSelf turns anti-aliasing off while it is
    // set.
    uint64_t viewHash = getCurrentCamera()->mView.getHash();
    viewHash = hashMatrix(viewHash, document.mRenderOptions.mExtraWorldMatrix);
    if (scene.mActiveSky)
        viewHash = hashMatrix(viewHash, scene.mActiveSky->mLightMatrix);
    mViewChanged = viewHash != mViewHash;
    mViewHash = viewHash;

    // The gizmo hash is refreshed every frame but counts only while grabbed, so the gizmo jumping
    // to a new selection does not count as a view change.
    const uint64_t gizmoHash = hashMatrix(Fnv1::sOffsetBasis, scene.mTransformHandle.getTransform());
    if (scene.mTransformHandle.grabbed() && gizmoHash != mGizmoHash)
        mViewChanged = true;
    mGizmoHash = gizmoHash;

    // Relies on the enum order: every stereo mode below cross-eyed stays interactive, as long as
    // no pushBusy is still outstanding.
    mInteractive = document.mStereoMode < DocumentSceneObject::STEREO_CROSS_EYED && mBusyCount <= 0;
    ++mFrameCount;
}

bool Viewport::getRenderSize(float width, float height, int pixelScale, int32_t resolutionMode, int32_t stereoMode,
                             uint32_t maxTextureSize, int32_t& outWidth, int32_t& outHeight)
{
    // The 64-bit products cannot overflow. Example: 800.7 x 600 points at scale 2, with a largest
    // texture of 16384, give 1600 x 1200; double mode (both sides at most 8192) gives 3200 x 2400;
    // cross-eyed mode then gives 1600 x 2400.
    int64_t w = static_cast<int64_t>(width) * pixelScale;
    int64_t h = static_cast<int64_t>(height) * pixelScale;
    const int64_t doubleLimit = maxTextureSize / 2;
    if (resolutionMode == DocumentSceneObject::RESOLUTION_DOUBLE && w <= doubleLimit && h <= doubleLimit) {
        w *= 2;
        h *= 2;
    } else if (resolutionMode == DocumentSceneObject::RESOLUTION_HALF) {
        w /= 2;
        h /= 2;
    }
    if (stereoMode == DocumentSceneObject::STEREO_CROSS_EYED)
        w /= 2;
    // Sides are clamped to the largest int32_t before narrowing.
    outWidth = static_cast<int32_t>(std::min<int64_t>(w, std::numeric_limits<int32_t>::max()));
    outHeight = static_cast<int32_t>(std::min<int64_t>(h, std::numeric_limits<int32_t>::max()));
    return outWidth > 0 && outHeight > 0;
}

void Viewport::getDeviceRect(const GUIRect& rect, float windowWidth, float windowHeight, float out[4])
{
    // Example: x from 200 to 600 in an 800-point window gives -0.5 to 0.5.
    out[0] = rect.getX0() / windowWidth * 2.0f - 1.0f;
    out[1] = rect.getX1() / windowWidth * 2.0f - 1.0f;
    out[2] = rect.getY0() / windowHeight * 2.0f - 1.0f;
    out[3] = rect.getY1() / windowHeight * 2.0f - 1.0f;
}

// What every eye of one frame shares: the render size and target, the
// stereo set-up (the headset's eyes when one is worn), the anti-aliasing,
// the guides' scale and the viewport's rectangles.
struct Viewport::EyeFrame
{
    int32_t width = 0;
    int32_t height = 0;
    const cpr::FrameBuffer* target = nullptr;
    int eyes = 1;
    float separation = 0.0f;
    bool headMounted = false;
    OculusInfo info = {};
    int32_t antiAliasing = 0;
    float guideScale = 1.0f;
    float deviceRect[4] = {};
    cpr::Rect pixelRect = {};
};

void Viewport::drawSelf() const
{
    const DocumentSceneObject& document = *mEditor->mScene->mDocument;
    const int pixelRatio = mEditor->mWindow.getPointToPixelMultiplier();
    // Retina documents render at the window's pixel multiplier; others render one pixel per point.
    const int scale = document.mRetina ? pixelRatio : 1;
    EyeFrame frame;
    if (!getRenderSize(mBounds.getWidth(), mBounds.getHeight(), scale, document.mResolutionMode,
                       document.mStereoMode, cpr::Render::getContext()->maxTextureSize, frame.width, frame.height))
        return;

    // The GUI scene is closed only once there is something to render, and it is reopened at the
    // end so GUI drawing can resume.
    GUIDraw::endScene();
    // The window's frame buffer, which the renderers leave for their own.
    frame.target = cpr::Render::getFrameBuffer();
    setUpStereo(frame);
    // Anti-aliasing applies only in mono and only while the view is still.
    frame.antiAliasing =
        (document.mStereoMode == DocumentSceneObject::STEREO_NONE && !mViewChanged) ? document.mAntiAliasing : 0;
    const bool knownMode = document.mResolutionMode >= 0 && document.mResolutionMode <= 2;
    // Modes outside 0 to 2 use the full-resolution scale. Example: double mode on a retina
    // multiplier of 2 gives 4.
    frame.guideScale = sGuideScales[knownMode ? document.mResolutionMode : 1] * static_cast<float>(scale);
    setUpRects(frame, pixelRatio);
    // If the refusal count grew during this frame's eyes, the frame is marked DRAWN_SHORT.
    const uint64_t refusals = cpr::DriverGate::refusals();
    for (int eye = 0; eye < frame.eyes; ++eye)
        renderEye(frame, eye);
    mDrawn = cpr::DriverGate::refusals() == refusals ? DRAWN_WHOLE : DRAWN_SHORT;
    GUIDraw::beginScene();
}

Viewport::Drawn Viewport::takeDrawn()
{
    const Drawn drawn = mDrawn;
    mDrawn = DRAWN_NOT;
    return drawn;
}

void Viewport::setUpStereo(EyeFrame& frame) const
{
    const DocumentSceneObject& document = *mEditor->mScene->mDocument;
    const int32_t stereo = document.mStereoMode;
    frame.headMounted = stereo == DocumentSceneObject::STEREO_HMD;
    // Called every frame, so leaving the headset mode deactivates the headset on the next draw.
    if (frame.headMounted)
        Oculus::activate();
    else
        Oculus::deactivate();
    frame.eyes = stereo == DocumentSceneObject::STEREO_NONE ? 1 : 2;
    // Eye 0 is offset by -separation/2 and eye 1 by +separation/2; swapping eyes negates the
    // separation.
    frame.separation = stereo == DocumentSceneObject::STEREO_NONE ? 0.0f : document.mEyeSeparation;
    if (document.mSwapEyes)
        frame.separation = -frame.separation;
    // The identity orientation stays in place unless the headset's stereo info replaces it.
    const matrix identity;
    std::copy(std::begin(identity.m), std::end(identity.m), std::begin(frame.info.mOrientation));
    if (frame.headMounted)
        Oculus::getStereoInfo(frame.info, static_cast<unsigned>(mBounds.getWidth()),
                              static_cast<unsigned>(mBounds.getHeight()));
}

void Viewport::setUpRects(EyeFrame& frame, int pixelRatio) const
{
    float left = 0.0f;
    float bottom = 0.0f;
    makeWorldSpace(left, bottom);
    const GUIRect windowRect(left, bottom, left + mBounds.getWidth(), bottom + mBounds.getHeight());
    const GUIRect& top = mEditor->getBounds();
    getDeviceRect(windowRect, top.getWidth(), top.getHeight(), frame.deviceRect);
    // left and bottom are truncated to whole points before they are multiplied into pixels.
    frame.pixelRect = {static_cast<int32_t>(left) * pixelRatio, static_cast<int32_t>(bottom) * pixelRatio,
                       static_cast<int32_t>(mBounds.getWidth()) * pixelRatio,
                       static_cast<int32_t>(mBounds.getHeight()) * pixelRatio};
}

SceneRenderOptions Viewport::eyeOptions(const EyeFrame& frame, int eye) const
{
    const Scene& scene = *mEditor->mScene;
    const CameraSceneObject& camera = *getCurrentCamera();
    SceneRenderOptions options = scene.mDocument->mRenderOptions;
    options.mSelectionHighlight = mShowSelectionHighlights;
    options.mView = camera.mView;
    View& view = options.mView;
    view.mWidth = static_cast<uint32_t>(frame.width);
    view.mHeight = static_cast<uint32_t>(frame.height);
    // A headset replaces the frame's size and field of view with its own per-eye values, and turns
    // the camera's transform by the head orientation.
    if (frame.headMounted) {
        view.mWidth = frame.info.mEyeWidth;
        view.mHeight = frame.info.mEyeHeight;
        view.mFieldOfView = frame.info.mFov;
        view.mProjectionOffset = frame.info.mProjectionOffset[eye];
        view.mTransform = camera.mView.mTransform.mul44(matrix(frame.info.mOrientation));
    }
    if (camera.mDOF.mEnabled)
        options.mNeedsDepth = true;
    view.mEyeOffset = (eye == 0 ? -0.5f : 0.5f) * frame.separation;
    // Mode 1 is temporal: the jitter cycles over four kernels by frame count, and because the
    // uint16_t count wraps at 65536, a multiple of 4, the cycle stays unbroken.
    if (frame.antiAliasing == 1)
        view.setSubPixelKernels(mFrameCount % 4, 2, 0, 1);
    // Computed last so the z planes fit the final size, offset and transform.
    scene.findOptimalZPlanes(view);
    return options;
}

void Viewport::renderEye(const EyeFrame& frame, int eye) const
{
    const Scene& scene = *mEditor->mScene;
    const DocumentSceneObject& document = *scene.mDocument;
    const CameraSceneObject& camera = *getCurrentCamera();
    const SceneRenderOptions options = eyeOptions(frame, eye);
    ViewRenderDesc desc;
    desc.mScene = &scene;
    desc.mSceneRender = mEditor->mSceneRender.get();
    desc.mPostRender = mEditor->mPostRender.get();
    desc.mOptions = &options;
    desc.mDepthOfField = &camera.mDOF;
    desc.mPostEffect = &camera.mPostEffect;
    // Sets the bit numbered by the stereo mode, plus FLAG_LEFT_EYE shifted left by the eye index.
    desc.mPost.mFlags = (1u << document.mStereoMode) | (PostRenderOptions::FLAG_LEFT_EYE << eye);
    desc.mPost.mTemporalAA = frame.antiAliasing == 1;
    desc.mPost.mTarget = frame.target;
    if (frame.headMounted)
        desc.mPost.mOculusInfo = &frame.info;
    std::copy(std::begin(frame.deviceRect), std::end(frame.deviceRect), std::begin(desc.mPost.mRect));
    desc.mGuides = mShowGuides;
    desc.mGuideScale = frame.guideScale;
    // The gizmo is drawn only while clicks can reach it.
    desc.mGizmo = mInteractive;
    if (document.mWatermark.mEnabled && !document.mWatermark.mHideInViewport)
        desc.mWatermark = &document.mWatermark;
    // Points into frame, which outlives this synchronous render call.
    desc.mOverlayRect = &frame.pixelRect;
    ViewRender::render(desc);
}

} // namespace vesk
