/*
 * Runs the live turntable. sceneChanged rebuilds sliders bound to the document's three rates.
 * While playing, each animateSelf adds rate times the clock step to three angles, and applyAngles
 * turns these into an extra world matrix and a sky matrix. setPlay(true) pushes the viewport's
 * busy count and stop pops it, so the two calls must pair. restScene and resumeScene put the
 * unturned state in place and then take it away again.
 */
#include "corvane/editor/app/AnimationWindow.h"

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/app/OutlineWindow.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Button.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/PropertyRows.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"

namespace vesk {

namespace {

// The axis index passed to both rotate and getRotationAboutAxis.
constexpr unsigned sAxisY = 1;

enum Rate
{
    RATE_SCENE,
    RATE_CAMERA,
    RATE_SKY,
};

// The rates are stored in the current document and indexed by Rate, and the sliders are bound to
// these same floats.
float* rates(Editor* editor)
{
    return editor->mScene->mDocument->mTurntableRates;
}

matrix turnedAboutY(float degrees)
{
    matrix turn;
    turn.rotate(degrees, sAxisY);
    return turn;
}

} // namespace

AnimationWindow::AnimationWindow(Editor* editor) : EditorModule(editor)
{
    SmartReference<AutoWindow> layout = new AutoWindow(nullptr);
    mLayout = layout.get();
    add(layout);
}

void AnimationWindow::setBounds(const GUIRect& bounds)
{
    EditorModule::setBounds(bounds);
    mLayout->setBounds(bounds);
}

void AnimationWindow::sceneChanged()
{
    // The sky now is the new scene's, as its file or state holds it.
    stop(false);
    // stop has already run without restoring the sky, because the saved matrix belongs to the old
    // scene's sky.
    mLayout->clearElements();
    float* rate = rates(mEditor);
    PropertyRows rows(this);
    rows.slider("Scene Turntable", -360.0f, 360.0f, 2.0f, rate[RATE_SCENE]);
    rows.smallButton("C", onClearSceneRate);
    rows.newRow();
    rows.slider("Camera Turntable", -360.0f, 360.0f, 2.0f, rate[RATE_CAMERA]);
    rows.smallButton("C", onClearCameraRate);
    rows.newRow();
    rows.slider("Sky Turntable", -360.0f, 360.0f, 2.0f, rate[RATE_SKY]);
    rows.smallButton("C", onClearSkyRate);
    rows.newRow();
    // Kept so that setPlay and stop can relabel the button between "Play" and "Stop".
    mPlayButton = rows.smallButton("Play", onPlayPauseTurntable).get();
    rows.addDrawerTo(*mLayout, "Turntables");
    mLayout->arrangeElements();
}

void AnimationWindow::setPlay(bool play)
{
    if (play == mPlaying)
        return;
    if (!play) {
        stop(true);
        return;
    }
    mPlaying = true;
    // Marks the view busy so it takes no picks while it turns; stop pops the count again.
    mEditor->mViewport->pushBusy();
    mEditor->mOutlineWindow->getOutline()->select(nullptr, false, false);
    if (mPlayButton)
        mPlayButton->setText("Stop");
    const SkyBoxSceneObject* sky = mEditor->mScene->mSky;
    mSavedSkyMatrix = sky ? sky->mLocalMatrix : matrix();
    // Starts from the sky's current Y angle in degrees, so it keeps its turn: a sky at 30 degrees
    // with sky rate 10 and scene rate 0 shows 40 after one second of steps.
    mSkyAngle = mSavedSkyMatrix.getRotationAboutAxis(sAxisY) * MathUtil::sRadiansToDegrees;
}

void AnimationWindow::stop(bool restoreSky)
{
    if (!mPlaying)
        return;
    mPlaying = false;
    mEditor->mViewport->popBusy();
    if (mPlayButton)
        mPlayButton->setText("Play");
    mSkyAngle = 0.0f;
    mSceneAngle = 0.0f;
    mCameraAngle = 0.0f;
    mEditor->mScene->mDocument->mRenderOptions.mExtraWorldMatrix = matrix();
    if (restoreSky)
        setSkyMatrix(mSavedSkyMatrix);
}

void AnimationWindow::animateSelf()
{
    EditorModule::animateSelf();
    if (!mPlaying)
        return;
    // Each call adds rate times AppClock::Step: at 90 degrees per second and a step of 1/60, a
    // frame adds 1.5 degrees.
    const float dt = AppClock::Step;
    const float* rate = rates(mEditor);
    mSceneAngle += rate[RATE_SCENE] * dt;
    mCameraAngle += rate[RATE_CAMERA] * dt;
    mSkyAngle += rate[RATE_SKY] * dt;
    applyAngles();
}

void AnimationWindow::applyAngles()
{
    // The camera turns relative to the scene, so equal scene and camera rates cancel out; the sky
    // adds the scene's turn so that it turns with the scene.
    mEditor->mScene->mDocument->mRenderOptions.mExtraWorldMatrix = turnedAboutY(mCameraAngle - mSceneAngle);
    setSkyMatrix(turnedAboutY(mSkyAngle + mSceneAngle));
}

void AnimationWindow::setSkyMatrix(const matrix& local)
{
    SkyBoxSceneObject* sky = mEditor->mScene->mSky;
    if (!sky)
        return;
    sky->mLocalMatrix = local;
    sky->checkChildTransforms();
}

void AnimationWindow::restScene()
{
    // When not playing, the scene is already at rest and nothing is written.
    if (!mPlaying)
        return;
    mEditor->mScene->mDocument->mRenderOptions.mExtraWorldMatrix = matrix();
    setSkyMatrix(mSavedSkyMatrix);
}

void AnimationWindow::resumeScene()
{
    if (mPlaying)
        applyAngles();
}

// userData is cast back to this window, and the handler zeroes one of the document's rates.
void AnimationWindow::onClearSceneRate(Control*, void* userData)
{
    rates(static_cast<AnimationWindow*>(userData)->mEditor)[RATE_SCENE] = 0.0f;
}

void AnimationWindow::onClearCameraRate(Control*, void* userData)
{
    rates(static_cast<AnimationWindow*>(userData)->mEditor)[RATE_CAMERA] = 0.0f;
}

void AnimationWindow::onClearSkyRate(Control*, void* userData)
{
    rates(static_cast<AnimationWindow*>(userData)->mEditor)[RATE_SKY] = 0.0f;
}

void AnimationWindow::onPlayPauseTurntable(Control*, void* userData)
{
    AnimationWindow* window = static_cast<AnimationWindow*>(userData);
    window->setPlay(!window->mPlaying);
}

} // namespace vesk
