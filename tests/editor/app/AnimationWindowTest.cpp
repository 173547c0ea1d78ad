/*
 * Tests the turntable window, which has three rates in degrees per second: one for the scene, one
 * for the camera and one for the sky. The tests play it for a while, then check the extra world
 * matrix and the sky, and check that stopping puts both back. They also cover the per-rate clear
 * buttons, stopping when the scene is loaded or replaced, saves made while playing, and the
 * viewport busy count and selection clearing that Play brings.
 */
#include "corvane/editor/app/AnimationWindow.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <functional>
#include <string>

#include "corvane/editor/app/Editor.h"
#include "corvane/editor/history/History.h"
#include "corvane/editor/widgets/Outline.h"
#include "corvane/editor/app/OutlineWindow.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/gui/Button.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "support/ControlSearch.h"
#include "support/EditorPanelTest.h"
#include "support/MathExpect.h"
#include "support/TempFolder.h"

using corvane_test::findByLabel;
using corvane_test::matrixNear;
using vesk::Editor;
using vesk::matrix;

namespace {

matrix turnedAboutY(float degrees)
{
    // A default matrix rotated by the given degrees about axis index 1, the Y axis.
    matrix turn;
    turn.rotate(degrees, 1);
    return turn;
}

class AnimationWindowTest : public corvane_test::EditorPanelTest
{
protected:
    void SetUp() override
    {
        corvane_test::EditorPanelTest::SetUp();
        begin(2);
    }

    vesk::SkyBoxSceneObject& sky() { return *editor().mScene->mSky; }
    matrix& extraWorld() { return document().mRenderOptions.mExtraWorldMatrix; }
    // Returns null when no button carries that label, which the tests use to see Play and Stop
    // swap places.
    const vesk::Button* button(const char* text) { return findByLabel<vesk::Button>(*editor().mAnimationWindow, text); }

    // A sky matrix no turntable makes: a turn of 30 degrees about Y, moved.
    static matrix restingSky()
    {
        matrix rest = turnedAboutY(30.0f);
        // Indices 12 and 13 put an offset in the translation column, so a restore must bring back
        // the whole matrix, not just an angle.
        rest[12] = 2.0f;
        rest[13] = -1.0f;
        return rest;
    }

    void setSky(const matrix& local)
    {
        sky().mLocalMatrix = local;
        // After writing the local matrix directly, child transforms are rechecked so the change
        // propagates.
        sky().checkChildTransforms();
    }

    void endGesture()
    {
        // F12 is pressed and released across two frames; tests call this between steps before
        // reading mChangeCount.
        mHarness->driver().keyDown(SDLK_F12);
        mHarness->frame();
        mHarness->driver().keyUp(SDLK_F12);
        mHarness->frame();
    }

    corvane_test::TempFolder mFolder;
};

TEST_F(AnimationWindowTest, RatesTurnTheViewAndTheSkyAndStopRestoresBoth)
{
    // At 36 degrees per second, 2.5 s gives 90 degrees. The sky turns by the scene plus sky rates,
    // and the world by camera minus scene. So all three at 36 give a world of -90+90 = 0 and a sky
    // of +90+90 = 180.
    const struct {
        float scene, camera, sky;
        float world;   // degrees of the extra world matrix after 2.5 s
        float skyTurn; // degrees added to the sky's start angle
    } cases[] = {
        {36.0f, 0.0f, 0.0f, -90.0f, 90.0f},
        {0.0f, 36.0f, 0.0f, 90.0f, 0.0f},
        {0.0f, 0.0f, -36.0f, 0.0f, -90.0f},
        {36.0f, 36.0f, 36.0f, 0.0f, 180.0f},
    };
    // A 30 degree start makes a restore to identity fail the check.
    setSky(turnedAboutY(30.0f));
    for (const auto& test : cases) {
        // Each case overwrites all three rates, so no rate leaks from the previous case.
        float* rates = document().mTurntableRates;
        rates[0] = test.scene;
        rates[1] = test.camera;
        rates[2] = test.sky;
        editor().mAnimationWindow->setPlay(true);
        mHarness->passTime(2.5, 10);
        EXPECT_TRUE(matrixNear(extraWorld(), turnedAboutY(test.world), 1e-3f)) << "extra world matrix";
        EXPECT_TRUE(matrixNear(sky().mLocalMatrix, turnedAboutY(30.0f + test.skyTurn), 1e-3f)) << "sky";

        // Stopping by clicking the button checks the whole path: Play returns, the busy count
        // drops to zero and both matrices come back.
        mHarness->driver().stroke(0, {mHarness->pointOf("Stop")});
        EXPECT_FALSE(editor().mAnimationWindow->getPlaying());
        EXPECT_NE(button("Play"), nullptr);
        EXPECT_EQ(editor().mViewport->getBusyCount(), 0);
        EXPECT_TRUE(matrixNear(extraWorld(), matrix(), 1e-3f)) << "extra world matrix after the stop";
        EXPECT_TRUE(matrixNear(sky().mLocalMatrix, turnedAboutY(30.0f), 1e-3f)) << "sky after the stop";
    }
}

TEST_F(AnimationWindowTest, StopPutsBackAnySkyMatrixAndTheClearButtonsZeroTheirRate)
{
    setSky(restingSky());
    document().mTurntableRates[0] = 20.0f;
    editor().mAnimationWindow->setPlay(true);
    mHarness->frames(10);
    editor().mAnimationWindow->setPlay(false);
    // The turn and the offset both come back, not just the angle.
    EXPECT_TRUE(matrixNear(sky().mLocalMatrix, restingSky(), 1e-3f)) << "sky";

    float* rates = document().mTurntableRates;
    rates[0] = rates[1] = rates[2] = 5.0f;
    for (unsigned rate = 0; rate < 3; ++rate) {
        // The third argument picks the nth button labelled "C", one per rate in order.
        const vesk::Button* clear = findByLabel<vesk::Button>(*editor().mAnimationWindow, "C", rate);
        ASSERT_NE(clear, nullptr);
        float x = clear->getBounds().getCenterX();
        float y = clear->getBounds().getCenterY();
        // Bounds are parent-local, so the centre is moved to window space before the stroke.
        clear->getParent()->makeWorldSpace(x, y);
        mHarness->driver().stroke(0, {{int(x), int(y)}});
        for (unsigned other = 0; other < 3; ++other)
            EXPECT_EQ(rates[other], other <= rate ? 0.0f : 5.0f) << rate;
    }
}

TEST_F(AnimationWindowTest, ChangingTheSceneWhilePlayingStopsAndKeepsTheNewSky)
{
    const std::string path = mFolder.file("turned.cvscene");
    setSky(restingSky());
    ASSERT_TRUE(editor().writeScene(path.c_str()));
    // The new scene leaves the file's turned sky out of memory, so the load case really changes
    // the sky.
    editor().newScene();
    mHarness->frame();

    const struct {
        const char* how;
        std::function<void(Editor&)> change;
        matrix sky;
    } cases[] = {
        {"load", [&](Editor& e) { EXPECT_TRUE(e.loadScene(path.c_str())); }, restingSky()},
        {"new", [](Editor& e) { e.newScene(); }, matrix()},
    };
    for (const auto& test : cases) {
        document().mTurntableRates[2] = 90.0f;
        editor().mAnimationWindow->setPlay(true);
        // Twenty frames at 90 degrees per second move the sky away from rest before the scene
        // changes.
        mHarness->frames(20);
        test.change(editor());
        EXPECT_FALSE(editor().mAnimationWindow->getPlaying()) << test.how;
        EXPECT_NE(button("Play"), nullptr) << test.how;
        EXPECT_EQ(button("Stop"), nullptr) << test.how;
        EXPECT_EQ(editor().mViewport->getBusyCount(), 0) << test.how << ": the viewport takes picks again";
        EXPECT_TRUE(matrixNear(sky().mLocalMatrix, test.sky, 1e-3f)) << test.how;
        EXPECT_TRUE(matrixNear(extraWorld(), matrix(), 1e-3f)) << test.how;
        // Three more frames show the stopped turntable no longer writes the sky.
        mHarness->frames(3);
        EXPECT_TRUE(matrixNear(sky().mLocalMatrix, test.sky, 1e-3f)) << test.how;
    }
}

TEST_F(AnimationWindowTest, SavesAndSnapshotsWhilePlayingSeeTheSceneAtRest)
{
    const std::string path = mFolder.file("playing.cvscene");
    setSky(restingSky());
    document().mTurntableRates[0] = 45.0f;
    endGesture();
    const int count = editor().mChangeCount;
    editor().mAnimationWindow->setPlay(true);
    for (int i = 0; i < 4; ++i) {
        mHarness->frames(5);
        endGesture();
    }
    // Frames of playing, each ending a gesture, leave the change count where it was.
    EXPECT_EQ(editor().mChangeCount, count) << "playing is no change";
    const matrix playing = sky().mLocalMatrix;
    ASSERT_TRUE(editor().writeScene(path.c_str()));
    EXPECT_TRUE(matrixNear(sky().mLocalMatrix, playing, 1e-3f)) << "the turn goes on after the save";
    EXPECT_TRUE(editor().mAnimationWindow->getPlaying());
    mHarness->frames(5);
    endGesture();
    // The count reads 1 after the save.
    EXPECT_EQ(editor().mChangeCount, 1) << "still the saved state";

    ASSERT_TRUE(editor().loadScene(path.c_str()));
    // Loading the saved file gives the resting sky, not the angle seen while playing.
    EXPECT_TRUE(matrixNear(sky().mLocalMatrix, restingSky(), 1e-3f)) << "the file holds the resting sky";
    // An undo after the turntable finds the resting state it left.
    editor().historyRevert(-1);
    EXPECT_TRUE(matrixNear(sky().mLocalMatrix, restingSky(), 1e-3f)) << "undo";
}

TEST_F(AnimationWindowTest, PlayStartsTheTurntableAndClearsTheSelection)
{
    // A selection is made first so the test can see Play clear it.
    editor().mOutlineWindow->getOutline()->select(editor().mScene->mMainCamera, false, false);
    mHarness->driver().stroke(0, {mHarness->pointOf("Play")});
    EXPECT_TRUE(editor().mAnimationWindow->getPlaying());
    EXPECT_NE(button("Stop"), nullptr);
    EXPECT_EQ(editor().mViewport->getBusyCount(), 1);
    EXPECT_TRUE(editor().mOutlineWindow->getOutline()->getSelection().empty());
    editor().mAnimationWindow->setPlay(true);
    // A second start keeps the busy count at 1, so the count is not raised twice.
    EXPECT_EQ(editor().mViewport->getBusyCount(), 1) << "a second start changes nothing";
}

} // namespace
