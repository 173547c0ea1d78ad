#pragma once

#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"
#include "corvane/scene/view/DepthOfField.h"
#include "corvane/scene/view/PostEffect.h"
#include "corvane/scene/view/WatermarkRenderOptions.h"

namespace vesk {

class PostRender;
class Scene;
class SceneRender;

// What the editor's captures ask of the off-screen image capture, and the
// files they become. The capture itself is one call, `render`: this build
// has no off-screen capture yet, so it answers with a null image and a log
// line unless a renderer was installed (tests).
class EditorCapture
{
public:
    // One capture: the scene with both renderers, the view at the capture's
    // pixel size, the camera's post effect and depth of field, the
    // document's watermark, 8-bit or 16-bit output, n x n samples a pixel.
    struct Params
    {
        Scene* mScene = nullptr;
        SceneRender* mSceneRender = nullptr;
        PostRender* mPostRender = nullptr;
        SceneRenderOptions mOptions;
        PostEffect mPostEffect;
        DepthOfField mDepthOfField;
        WatermarkRenderOptions mWatermark;
        bool mEightBit = true;
        int mSampling = 1;
    };

    // The capture formats, numbered as the document stores them.
    enum Format : int {
        FORMAT_JPEG,
        FORMAT_PNG,
        FORMAT_TGA,
        FORMAT_PSD,
        FORMAT_PSD16,
        FORMAT_COUNT,
    };

    using Renderer = SmartReference<Image> (*)(const Params& params, bool transparency);

    // The captured image (with an alpha channel, divided out of the colour,
    // when transparency is set); null when the capture failed.
    static SmartReference<Image> render(const Params& params, bool transparency);
    // For tests: null puts the product's back.
    static void setRenderer(Renderer renderer);

    // "jpg", "png", "tga", "psd", "psd"; "" for any other number.
    static const char* getFileExtension(int format);
    // Writes the image in the format; false for a null image or path, an
    // unknown format and a failed write (which keeps an older file).
    static bool writeCapture(const SmartReference<Image>& image, int format, bool transparency, const char* path);

private:
    static Renderer sRenderer;
};

} // namespace vesk
