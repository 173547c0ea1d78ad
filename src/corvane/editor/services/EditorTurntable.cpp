/*
 * Runs a turntable: it claims a free numbered folder, then renders and writes one image per frame
 * while turning the camera, the scene or the sky by a fraction of a whole turn, and it reports
 * failures afterwards. run claims the folder and shows the boxes only once renderFrames has
 * returned, so the progress window is already destroyed by then. renderFrames holds a
 * TurntableRestore for the whole loop, and its destructor puts the sky's local matrix and the
 * view's extra world matrix back on every exit path. frameCount fixes the number of frames, and
 * frame i turns by whole * i / frames, so the last frame stops one step short of a full turn.
 */
#include "corvane/editor/services/EditorTurntable.h"

#include <cerrno>
#include <cmath>
#include <memory>

#include "corvane/editor/services/CaptureMemoryBox.h"
#include "corvane/editor/services/WriteFailureBox.h"
#include "corvane/platform/core/FreeName.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/shell/GraphicsWindow.h"
#include "corvane/platform/shell/ProgressWindow.h"
#include "corvane/render/ImageCapture.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"

namespace vesk {

namespace {

// A rotation of the given degrees about axis index 1, the same axis renderFrames reads the sky's
// start angle from.
matrix rotationY(float degrees)
{
    matrix m;
    m.rotate(degrees, 1);
    return m;
}

// The sky's local matrix and the view's extra world matrix go back to where
// they were however the turntable ends.
class TurntableRestore
{
public:
    // The sky's local matrix is copied here, before the first turn, so the destructor has the pose
    // to go back to.
    TurntableRestore(DocumentSceneObject& document, SkyBoxSceneObject& sky)
        : mDocument(document), mSky(sky), mSkyMatrix(sky.mLocalMatrix)
    {
    }
    ~TurntableRestore()
    {
        // Only the sky's matrix is saved; the view's extra world matrix goes back to identity
        // rather than to an earlier value.
        mDocument.mRenderOptions.mExtraWorldMatrix = matrix();
        mSky.mLocalMatrix = mSkyMatrix;
        // Called after every change of the sky's local matrix, here as in turn.
        mSky.checkChildTransforms();
    }
    TurntableRestore(const TurntableRestore&) = delete;
    TurntableRestore& operator=(const TurntableRestore&) = delete;

    const matrix& getSkyMatrix() const { return mSkyMatrix; }

private:
    DocumentSceneObject& mDocument;
    SkyBoxSceneObject& mSky;
    const matrix mSkyMatrix;
};

// One frame's turn by the angle: the camera, the scene (the sky turning
// with it from its start) or the sky alone.
void turn(DocumentSceneObject& document, SkyBoxSceneObject& sky, float start, float angle)
{
    // Example with start 30 and angle 90: camera mode sets the extra world matrix to +90; scene
    // mode sets it to -90 and the sky to 120; sky mode sets the sky to -60.
    switch (document.mTurntableMode) {
    case DocumentSceneObject::TURNTABLE_CAMERA:
        document.mRenderOptions.mExtraWorldMatrix = rotationY(angle);
        break;
    case DocumentSceneObject::TURNTABLE_SCENE:
        document.mRenderOptions.mExtraWorldMatrix = rotationY(-angle);
        sky.mLocalMatrix = rotationY(start + angle);
        sky.checkChildTransforms();
        break;
    case DocumentSceneObject::TURNTABLE_SKY:
    // Any mode value not named above turns the sky alone.
    default:
        sky.mLocalMatrix = rotationY(start - angle);
        sky.checkChildTransforms();
        break;
    }
}

} // namespace

// Example: 30 fps for 2.5 s gives 75 frames, and 29.97 for 10 s gives 299.7, truncated to 299. A
// product of 0.9, a negative rate, or a NaN or infinite duration gives 0, and the loop in
// renderFrames then renders nothing.
int32_t EditorTurntable::frameCount(int32_t frameRate, float duration)
{
    const float frames = static_cast<float>(frameRate) * duration;
    if (!std::isfinite(frames) || frames < 1.0f)
        return 0;
    if (frames > static_cast<float>(sFrameLimit)) {
        Log::info("turntable of %.0f frames held to %i frames", frames, sFrameLimit);
        return sFrameLimit;
    }
    return static_cast<int32_t>(frames);
}

void EditorTurntable::run(Scene& scene, const std::string& outputFolder, uint32_t& number, GraphicsWindow& window,
                          const Capture& capture)
{
    // The folder is made as its number is claimed: anything that stands at
    // a name, made by whoever, moves the search on to the next number.
    std::string folder;
    // FreeName::claim tries names from number on until newFolder makes one; folder holds the last
    // name it tried, which is what the failure box names.
    const bool made = FreeName::claim(
        number, [&outputFolder](uint32_t i) { return outputFolder + StringFormat::text("/turntable%.3u", i); },
        FreeName::newFolder, folder);
    if (!made) {
        // errno is copied at once, before the log call can change it.
        const int error = errno;
        Log::error("cannot create folder '%s' for turntable output", folder.c_str());
        WriteFailureBox::show(WriteFailureBox::KIND_TURNTABLE, folder, error);
        return;
    }
    // number moves past the folder just made, so the next turntable starts its search after it.
    ++number;
    // The boxes come after the turntable, its progress window gone: one for
    // the first frame that could not be written, and why, and one when
    // memory ran out.
    const Outcome outcome = renderFrames(scene, folder, window, capture);
    if (!outcome.failed.empty())
        WriteFailureBox::show(WriteFailureBox::KIND_TURNTABLE, outcome.failed, outcome.failedError);
    if (outcome.memoryRanOut)
        CaptureMemoryBox::show(*scene.mDocument);
}

EditorTurntable::Outcome EditorTurntable::renderFrames(Scene& scene, const std::string& folder,
                                                       GraphicsWindow& window, const Capture& capture)
{
    Outcome outcome;
    DocumentSceneObject& document = *scene.mDocument;
    SkyBoxSceneObject& sky = *scene.mSky;
    // The progress window may be null; the loop then runs to the end without progress or Cancel.
    const std::unique_ptr<ProgressWindow> progress(window.createProgressWindow("Rendering Turntable..."));
    const TurntableRestore restore(document, sky);
    // The start angle comes from the saved sky matrix, in degrees, so scene and sky modes turn
    // relative to the sky's pose before the run.
    const float start = restore.getSkyMatrix().getRotationAboutAxis(1) * MathUtil::sRadiansToDegrees;
    const int32_t frames = frameCount(document.mTurntableFrameRate, document.mTurntableDuration);
    // Clockwise turns by +360 degrees in all and anticlockwise by -360.
    const float whole = document.mTurntableClockwise ? 360.0f : -360.0f;
    const int format = document.mCaptureFormat;
    for (int32_t i = 0; i < frames; ++i) {
        // t stays in [0, 1): with 120 frames, frame 30 has t = 0.25 and turns by 90 degrees, or by
        // -90 when not clockwise.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        turn(document, sky, start, whole * t);
        const SmartReference<Image> image = capture(outcome.memoryRanOut);
        // Out of memory stops the loop before any write, so no file is written for this frame;
        // every later frame has the same size.
        if (outcome.memoryRanOut) {
            Log::error("the turntable stops at frame %.3u of %i: out of memory", static_cast<uint32_t>(i), frames);
            break;
        }
        // The %.3u pads to three digits, so frame 7 is turntable007 and frame 1000 gets four
        // digits.
        const std::string name = folder + StringFormat::text("/turntable%.3u.%s", static_cast<uint32_t>(i),
                                                             ImageCapture::getFileExtension(format));
        // errno is cleared so that a null image, or a write that failed without a system call, is
        // recorded with error 0.
        errno = 0;
        if (!image || !ImageCapture::writeCapture(image, format, document.mCaptureTransparency, name.c_str())) {
            const int error = errno;
            Log::error("cannot write turntable frame %s", name.c_str());
            // Only the first unwritten frame is kept for the box; later ones reach only the log.
            if (outcome.failed.empty()) {
                outcome.failed = name;
                outcome.failedError = error;
            }
        }
        if (progress) {
            // Progress and Cancel are checked after the frame is written, so Cancel takes effect
            // once the frame in hand is on disk.
            progress->setProgress(t);
            if (progress->wasCancelled())
                break;
        }
    }
    return outcome;
}

} // namespace vesk
