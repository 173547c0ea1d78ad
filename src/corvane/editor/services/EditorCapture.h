#pragma once

#include <cstdint>
#include <string>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"
#include "corvane/render/ImageCapture.h"

namespace vesk {

class CameraSceneObject;

// The editor's capture: the one description of what a still, a turntable
// frame and the render tool render (a camera's view of a document), the
// one size limit, and the one call through which they render, which a test
// can stand in for (a capture at the document's size takes seconds on a
// software rasteriser).
class EditorCapture
{
public:
    using Params = ImageCapture::Params;
    using Renderer = SmartReference<Image> (*)(const Params& params, bool transparency);

    // The camera's view, post effect and depth of field with the scene
    // document's render options, watermark, capture size and sampling, in
    // 8 or 16 bits as the capture format asks; the renderers are lent.
    static Params describe(Scene& scene, const CameraSceneObject& camera, int format, SceneRender& sceneRender,
                           PostRender& postRender);
    // Whether a capture of the size can be made: each side from 1 to the
    // image limit's side, and its working image (the full size, summed in
    // 16 bits a channel) within the image limit's bytes. A size refused
    // here is logged.
    static bool checkSize(uint32_t width, uint32_t height);
    // The rule checkSize applies, in the user's words: a sentence.
    static std::string sizeRule();
    // The captured image (with an alpha channel beside straight colour when
    // transparency is set); null, with the log line, for a size that
    // checkSize refuses, and null when memory ran out, which memoryRanOut
    // (when given) then says: past the size check a capture fails only for
    // memory, its working images' or what the device refused it (it stops
    // at the first such sample, ImageCapture::sNoMemory).
    static SmartReference<Image> render(const Params& params, bool transparency, bool* memoryRanOut = nullptr);
    // For tests: null puts the product's back.
    static void setRenderer(Renderer renderer);

private:
    static Renderer sRenderer;
};

} // namespace vesk
