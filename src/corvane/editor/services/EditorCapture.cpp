#include "corvane/editor/services/EditorCapture.h"

#include <climits>

#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/DriverWork.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

// The capture sums its samples in an image of the full size in this format.
constexpr cpr::PixelFormat sWorkFormat = cpr::PIXEL_FORMAT_RGBA16;

// A byte count in the largest unit that holds it whole.
std::string byteText(uint64_t bytes)
{
    static const struct {
        unsigned shift;
        const char* unit;
    } sUnits[] = {{30, "GiB"}, {20, "MiB"}, {10, "KiB"}, {0, "bytes"}};
    // The last unit holds every count.
    size_t i = 0;
    while (bytes % (uint64_t(1) << sUnits[i].shift) != 0)
        ++i;
    return StringFormat::text("%llu %s", static_cast<unsigned long long>(bytes >> sUnits[i].shift), sUnits[i].unit);
}

} // namespace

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

bool EditorCapture::checkSize(uint32_t width, uint32_t height)
{
    if (width > 0 && height > 0 && ImageLimits::allows(ImageDesc(width, height, sWorkFormat)))
        return true;
    Log::error("capture size %u x %u refused", width, height);
    return false;
}

std::string EditorCapture::sizeRule()
{
    return StringFormat::text(
        "Each side must be from 1 to %u pixels, and the capture at most %s at %u bytes per pixel.",
        ImageLimits::sMaxSide, byteText(ImageLimits::getMaxBytes()).c_str(),
        unsigned(cpr::PixelFormatSizes[sWorkFormat] / 8));
}

SmartReference<Image> EditorCapture::render(const Params& params, bool transparency, bool* memoryRanOut)
{
    if (memoryRanOut)
        *memoryRanOut = false;
    if (!checkSize(params.mOptions.mView.mWidth, params.mOptions.mView.mHeight))
        return nullptr;
    // A capture is one step of the driver's, however many draws it takes.
    const cpr::DriverWork work;
    // Every sample renders its own bloom image.
    const SmartReference<Image> image = sRenderer      ? sRenderer(params, transparency)
                                        : transparency ? ImageCapture::captureImageWithTransparency(params)
                                                       : ImageCapture::captureImage(params, INT_MAX);
    if (!image) {
        if (memoryRanOut)
            *memoryRanOut = true;
        return nullptr;
    }
    // Straight colour, as every capture is written: premultiplied colour
    // would darken each soft edge laid over a light background.
    if (transparency)
        ImageEditor::predivideAlpha(image, false);
    return image;
}

void EditorCapture::setRenderer(Renderer renderer)
{
    sRenderer = renderer;
}

} // namespace vesk
