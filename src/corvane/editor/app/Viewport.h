#pragma once

#include <cstdint>

#include "corvane/editor/app/EditorModule.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/vect.h"

namespace vesk {

class CameraSceneObject;
class InputSurface;
class ListBox;
class SceneObject;
struct SceneRenderOptions;

// The 3D view between the side columns (the whole window while the
// interface is hidden). Mouse, wheel and held keys drive the current
// camera (orbit, pan, dolly, zoom, flight) and the sky's rotation; clicks
// select, move the focus or grab the gizmo; a chooser in the top left
// corner picks the camera to look through. Each frame it hashes the view,
// so temporal anti-aliasing accumulates only while nothing moves, and it
// draws the scene once per eye into its own rectangle of the window.
//
// Positions and motions are in points; render sizes and device rectangles
// in pixels (points x the window's multiplier).
class Viewport : public EditorModule
{
public:
    explicit Viewport(Editor* editor);

    void setBounds(const GUIRect& bounds) override;
    void animateSelf() override;
    void drawSelf() const override;
    bool scrollWheel(float delta) override;
    void checkShortcutSelf(const Input& input) override;

    // The camera the document names when it is one, else the main camera.
    CameraSceneObject* getCurrentCamera() const;
    // Null is ignored.
    void setCurrentCamera(CameraSceneObject* camera);
    // The unit world direction of the ray through a window point.
    vect screenCoordsToRay(float x, float y) const;
    // The nearest object under a window point; null while not interactive.
    SmartReference<SceneObject> getObjectUnder(float x, float y) const;
    void pushBusy() { ++mBusyCount; }
    void popBusy() { --mBusyCount; }
    int32_t getBusyCount() const { return mBusyCount; }
    void toggleGuidesDisplay() { mShowGuides = !mShowGuides; }
    void toggleSelectionHighlights() { mShowSelectionHighlights = !mShowSelectionHighlights; }
    // The chooser at its desired size, 4 points from the left edge and
    // 1 point below the top.
    void positionCameraMenu();

    // How the view was drawn since last asked: not at all, whole, or short
    // of something the device refused for memory. Asking forgets it.
    enum Drawn : uint8_t { DRAWN_NOT, DRAWN_WHOLE, DRAWN_SHORT };
    Drawn takeDrawn();

    // The size in pixels of each eye's render target for a viewport of the
    // given size in points: truncated points x pixel scale, then the
    // resolution mode (0 half, 2 double unless a side would pass half the
    // largest texture, else full), then halved in width side by side
    // (cross-eyed mode). False when a side is then 0 or less: nothing is
    // rendered.
    static bool getRenderSize(float width, float height, int pixelScale, int32_t resolutionMode, int32_t stereoMode,
                              uint32_t maxTextureSize, int32_t& outWidth, int32_t& outHeight);
    // A rectangle of the window (left, bottom, right, top in points) in
    // normalized device coordinates of a window of the given size: left,
    // right, bottom, top.
    static void getDeviceRect(const GUIRect& rect, float windowWidth, float windowHeight, float out[4]);

    static void onMouseDown(Control* sender, void* viewport);
    static void onMouseUp(Control* sender, void* viewport);
    static void onMouseDrag(Control* sender, void* viewport);
    static void onMouseMove(Control* sender, void* viewport);
    static void onBuildCameraList(Control* sender, void* viewport);
    static void onSelectCamera(Control* sender, void* viewport);

    SmartReference<InputSurface> mInputSurface;
    uint16_t mFrameCount = 0;
    bool mInteractive = true;
    bool mViewChanged = false;
    bool mShowGuides = true;
    bool mShowSelectionHighlights = true;
    int32_t mBusyCount = 0;
    uint64_t mViewHash = 0;
    uint64_t mGizmoHash = 0;
    ListBox* mCameraList = nullptr;

private:
    mutable Drawn mDrawn = DRAWN_NOT;

    // The gizmo first; else the hit joins or replaces the selection, and a
    // miss clears it unless additive.
    void selectAt(float x, float y, bool additive);
    // The camera's focus where the ray hits, lights and cameras included.
    void focusAt(float x, float y);
    SmartReference<SceneObject> pick(float x, float y, bool guidesHidden, vect& hit) const;

    // The steps of drawSelf: the stereo set-up (activating or leaving the
    // headset), the viewport's rectangles, and one eye's options and frame.
    struct EyeFrame;
    void setUpStereo(EyeFrame& frame) const;
    void setUpRects(EyeFrame& frame, int pixelRatio) const;
    SceneRenderOptions eyeOptions(const EyeFrame& frame, int eye) const;
    void renderEye(const EyeFrame& frame, int eye) const;

    // Seconds left during which the flight keys are ignored: they stay held
    // off a moment after Ctrl was last down, so that a shortcut such as
    // Ctrl+S or Ctrl+D whose keys are let go one by one does not fly the
    // camera with the letter left held.
    float mFlightHoldOff = 0.0f;
};

} // namespace vesk
