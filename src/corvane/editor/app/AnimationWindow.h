#pragma once

#include "corvane/editor/app/EditorModule.h"
#include "corvane/platform/core/matrix.h"

namespace vesk {

class AutoWindow;
class Button;

// The "Animation" tab: the document's three turntable rates (degrees per
// second for the scene, the camera and the sky) and a live turntable that
// turns the view while it plays. Playing is a passing state of the view:
// scene writes see the scene at rest (SceneAtRest), and a new scene stops
// it without touching what was read.
class AnimationWindow : public EditorModule
{
public:
    explicit AnimationWindow(Editor* editor);

    void setBounds(const GUIRect& bounds) override;
    void animateSelf() override;
    void sceneChanged() override;

    void setPlay(bool play);
    bool getPlaying() const { return mPlaying; }
    // While playing: the sky's own matrix and no extra turn in place, and
    // back to the turning matrices.
    void restScene();
    void resumeScene();

    static void onClearSceneRate(Control* sender, void* userData);
    static void onClearCameraRate(Control* sender, void* userData);
    static void onClearSkyRate(Control* sender, void* userData);
    static void onPlayPauseTurntable(Control* sender, void* userData);

private:
    // Resets the angles, the button and the busy count; the sky gets its
    // saved matrix back only when it is still the sky that was saved.
    void stop(bool restoreSky);
    void applyAngles();
    void setSkyMatrix(const matrix& local);

    AutoWindow* mLayout;
    Button* mPlayButton = nullptr;
    float mSceneAngle = 0.0f;
    float mCameraAngle = 0.0f;
    float mSkyAngle = 0.0f;
    bool mPlaying = false;
    matrix mSavedSkyMatrix;
};

} // namespace vesk
