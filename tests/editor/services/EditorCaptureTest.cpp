#include "corvane/editor/services/EditorCapture.h"

#include <gtest/gtest.h>

#include "corvane/render/PostRender.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "support/GLTest.h"

namespace vesk {
namespace {

using EditorCaptureDescription = corvane_test::GLTest;

// Every setting of a capture comes from the document or from the camera,
// never from elsewhere: each is set apart from its default here.
TEST_F(EditorCaptureDescription, TheViewIsTheCamerasAndTheSettingsTheDocuments)
{
    const SmartReference<Scene> scene = new Scene();
    DocumentSceneObject& document = *scene->mDocument;
    document.mCaptureWidth = 320;
    document.mCaptureHeight = 200;
    document.mCaptureSampling = 2;
    document.mRenderOptions.mWireframe = true;
    document.mRenderOptions.mRefractiveIndex = 1.333f;
    document.mWatermark.mEnabled = true;
    document.mWatermark.mX = 0.25f;
    CameraSceneObject& camera = *scene->mMainCamera;
    camera.mView.mFieldOfView = 30.0f;
    camera.mView.mWidth = 7;
    camera.mDOF.mEnabled = true;
    camera.mDOF.mFocusDistance = 3.5f;
    camera.mPostEffect.mSharpen = 0.75f;
    const SmartReference<SceneRender> sceneRender = new SceneRender(false);
    const SmartReference<PostRender> postRender = new PostRender();

    const struct {
        int format;
        bool eightBit;
    } formats[] = {
        {ImageCapture::FORMAT_JPEG, true}, {ImageCapture::FORMAT_PNG, true},    {ImageCapture::FORMAT_TGA, true},
        {ImageCapture::FORMAT_PSD, true},  {ImageCapture::FORMAT_PSD16, false},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        const EditorCapture::Params params =
            EditorCapture::describe(*scene, camera, f.format, *sceneRender, *postRender);
        EXPECT_EQ(params.mScene, scene.get());
        EXPECT_EQ(params.mSceneRender, sceneRender.get());
        EXPECT_EQ(params.mPostRender, postRender.get());
        EXPECT_EQ(params.mOptions.mView.mFieldOfView, 30.0f);
        EXPECT_EQ(params.mOptions.mView.mWidth, 320u);
        EXPECT_EQ(params.mOptions.mView.mHeight, 200u);
        EXPECT_TRUE(params.mOptions.mWireframe);
        EXPECT_EQ(params.mOptions.mRefractiveIndex, 1.333f);
        EXPECT_TRUE(params.mWatermark.mEnabled);
        EXPECT_EQ(params.mWatermark.mX, 0.25f);
        EXPECT_TRUE(params.mDepthOfField.mEnabled);
        EXPECT_EQ(params.mDepthOfField.mFocusDistance, 3.5f);
        EXPECT_EQ(params.mPostEffect.mSharpen, 0.75f);
        EXPECT_EQ(params.mSampling, 3) << "sampling index 2 is 3 x 3 samples";
        EXPECT_EQ(params.mEightBit, f.eightBit);
    }
}

} // namespace
} // namespace vesk
