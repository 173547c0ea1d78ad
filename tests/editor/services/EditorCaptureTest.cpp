#include "corvane/editor/services/EditorCapture.h"

#include <gtest/gtest.h>

#include "corvane/render/PostRender.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "render/RenderFixture.h"
#include "support/AddressSpaceLimit.h"
#include "support/FailurePicture.h"
#include "support/InstalledAddressSpace.h"
#include "support/LogRecorder.h"
#include "support/Picture.h"
#include "support/TempFolder.h"

namespace corvane_test {
namespace {

using vesk::CameraSceneObject;
using vesk::DocumentSceneObject;
using vesk::EditorCapture;
using vesk::Image;
using vesk::ImageCapture;
using vesk::SmartReference;

// A whole scene (document and main camera) with a black square turned 20
// degrees on white before the main camera, which the sky does not light,
// captured as the editor describes its captures.
class EditorCaptureGL : public RenderGL
{
protected:
    void SetUp() override
    {
        RenderGL::SetUp();
        mScene = new vesk::Scene();
        mScene->mActiveSky = vesk::SkyBoxResource::create(sBlankSkyPath);
        ASSERT_TRUE(mScene->mActiveSky);
        DocumentSceneObject& document = *mScene->mDocument;
        document.mRenderOptions.mDrawSky = false;
        document.mRenderOptions.mClearColor = vesk::vect(1.0f, 1.0f, 1.0f, 1.0f);
        document.mWatermark.mEnabled = false;
        document.mCaptureWidth = 48;
        document.mCaptureHeight = 32;
        CameraSceneObject& camera = *mScene->mMainCamera;
        camera.mView.mTransform = translation(0.0f, 0.0f, sEyeDistance);
        camera.mPostEffect.mGrain = 0.0f;
        vesk::matrix turned;
        turned.setRotation(20.0f, 2);
        addMesh(square(1.0f), nullptr, turned);
        mPostRender = new vesk::PostRender();
    }

    void TearDown() override
    {
        writeFailurePicture(mShown);
        mShown = nullptr;
        mPostRender = nullptr;
        RenderGL::TearDown();
    }

    SmartReference<Image> capture(const CameraSceneObject& camera, int format)
    {
        const EditorCapture::Params params = EditorCapture::describe(*mScene, camera, format, *mRenderer, *mPostRender);
        SmartReference<Image> image = EditorCapture::render(params, false);
        if (image && image->desc.format == cpr::PIXEL_FORMAT_BGRA8)
            mShown = image;
        return image;
    }

    SmartReference<vesk::PostRender> mPostRender;
    SmartReference<Image> mShown;
};

// Pixels neither as dark as the square nor as light as the background.
int inBetween(const Picture& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const float value = picture.brightness(x, y);
            count += value > 0.04f && value < 0.96f;
        }
    return count;
}

TEST_F(EditorCaptureGL, ACaptureHasTheDocumentsSizeDepthAndSamplingAndTheCamerasView)
{
    DocumentSceneObject& document = *mScene->mDocument;
    const struct {
        int format;
        cpr::PixelFormat pixels;
    } formats[] = {
        {ImageCapture::FORMAT_PNG, cpr::PIXEL_FORMAT_BGRA8},
        {ImageCapture::FORMAT_PSD16, cpr::PIXEL_FORMAT_RGBA16},
    };
    for (const auto& f : formats) {
        const SmartReference<Image> image = capture(*mScene->mMainCamera, f.format);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->desc.width, 48u);
        EXPECT_EQ(image->desc.height, 32u);
        EXPECT_EQ(image->desc.format, f.pixels);
    }

    // Sampling off: the square's edges are hard; on, they take in-between
    // values.
    document.mCaptureSampling = 0;
    const SmartReference<Image> hard = capture(*mScene->mMainCamera, ImageCapture::FORMAT_PNG);
    document.mCaptureSampling = 2;
    const SmartReference<Image> soft = capture(*mScene->mMainCamera, ImageCapture::FORMAT_PNG);
    ASSERT_TRUE(hard && soft);
    const Picture hardPicture = Picture::of(*hard), softPicture = Picture::of(*soft);
    EXPECT_LT(hardPicture.brightness(24, 16), 0.04f) << "the square before the main camera";
    EXPECT_EQ(inBetween(hardPicture), 0);
    EXPECT_GT(inBetween(softPicture), 20);

    // Another camera, looking past the square, sees only the background.
    const SmartReference<CameraSceneObject> aside = new CameraSceneObject(mScene.get());
    aside->mView.mTransform = translation(4.0f, 0.0f, sEyeDistance);
    const SmartReference<Image> past = capture(*aside, ImageCapture::FORMAT_PNG);
    ASSERT_TRUE(past);
    EXPECT_GT(Picture::of(*past).brightness(24, 16), 0.96f);
}

// A capture of which the device refuses anything for memory (here the
// shadow map of 1536 x 1536 floats, 9 MiB, and at the smaller rooms the
// screen-sized targets) gives no picture, with its line, never a picture
// drawn without what was refused; with room again, the same renderers make
// the capture whole. Each case's renderer is new, so it asks for all its
// targets under the room.
TEST_F(EditorCaptureGL, ACaptureThatTheDeviceRefusesAnyTargetForMemoryGivesNoPicture)
{
    const TempFolder folder;
    const std::string statm = folder.path() + "/statm";
    const struct {
        int64_t room;
        uint32_t width, height;
    } cases[] = {
        {1 << 20, 48, 32},
        {4 << 20, 48, 32},
        {8 << 20, 48, 32},
        {1 << 20, 200, 120},
        {8 << 20, 200, 120},
    };
    DocumentSceneObject& document = *mScene->mDocument;
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.room >> 20) + " MiB, " + std::to_string(c.width) + " x " +
                                 std::to_string(c.height);
        document.mCaptureWidth = c.width;
        document.mCaptureHeight = c.height;
        const SmartReference<vesk::SceneRender> renderer = new vesk::SceneRender(false);
        const EditorCapture::Params params =
            EditorCapture::describe(*mScene, *mScene->mMainCamera, ImageCapture::FORMAT_PNG, *renderer, *mPostRender);
        LogRecorder log;
        {
            const AddressSpaceLimit limit(uint64_t(1) << 30);
            const InstalledAddressSpace installed(statm.c_str());
            InstalledAddressSpace::leaveRoom(statm, limit.limit(), c.room);
            EXPECT_FALSE(EditorCapture::render(params, false)) << what;
        }
        // The targets are asked for in the first sample, and the capture
        // stops there.
        EXPECT_TRUE(log.contains(std::string(ImageCapture::sNoMemory) + " (tile 1 of 1, sample 1 of 16)")) << what;
        mShown = EditorCapture::render(params, false);
        ASSERT_TRUE(mShown) << what;
        const Picture picture = Picture::of(*mShown);
        EXPECT_LT(picture.brightness(int(c.width / 2), int(c.height / 2)), 0.04f) << what << ": the square";
        EXPECT_GT(picture.brightness(1, 1), 0.96f) << what << ": the background";
    }
}

} // namespace
} // namespace corvane_test
