#include "corvane/editor/services/EditorCapture.h"

#include <climits>

#include "corvane/platform/core/Log.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"

namespace vesk {

EditorCapture::Renderer EditorCapture::sRenderer = nullptr;

EditorCapture::Params EditorCapture::describe(Scene& scene, const CameraSceneObject& camera, int format,
                                              SceneRender& sceneRender, PostRender& postRender)
{
    const DocumentSceneObject& document = *scene.mDocument;
    Params params;
    params.mScene = &scene;
    params.mSceneRender = &sceneRender;
    params.mPostRender = &postRender;
    params.mOptions = document.mRenderOptions;
    params.mOptions.mView = camera.mView;
    params.mOptions.mView.mWidth = document.mCaptureWidth;
    params.mOptions.mView.mHeight = document.mCaptureHeight;
    params.mWatermark = document.mWatermark;
    params.mPostEffect = camera.mPostEffect;
    params.mDepthOfField = camera.mDOF;
    params.mEightBit = format != ImageCapture::FORMAT_PSD16;
    params.mSampling = static_cast<int>(document.mCaptureSampling) + 1;
    return params;
}

SmartReference<Image> EditorCapture::render(const Params& params, bool transparency)
{
    const uint32_t width = params.mOptions.mView.mWidth;
    const uint32_t height = params.mOptions.mView.mHeight;
    // The capture sums its samples in a 16-bit image of the full size.
    if (!ImageLimits::allows(ImageDesc(width, height, cpr::PIXEL_FORMAT_RGBA16))) {
        Log::error("capture size %u x %u refused", width, height);
        return nullptr;
    }
    // Every sample renders its own bloom image.
    const SmartReference<Image> image = sRenderer      ? sRenderer(params, transparency)
                                        : transparency ? ImageCapture::captureImageWithTransparency(params)
                                                       : ImageCapture::captureImage(params, INT_MAX);
    // Straight colour, as every capture is written: premultiplied colour
    // would darken each soft edge laid over a light background.
    if (image && transparency)
        ImageEditor::predivideAlpha(image, false);
    return image;
}

void EditorCapture::setRenderer(Renderer renderer)
{
    sRenderer = renderer;
}

} // namespace vesk
