#pragma once

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"
#include "corvane/render/ImageCapture.h"

namespace vesk {

// The one call through which the editor's captures render: the off-screen
// image capture, which a test can stand in for (a capture at the document's
// size takes seconds on a software rasteriser).
class EditorCapture
{
public:
    using Params = ImageCapture::Params;
    using Renderer = SmartReference<Image> (*)(const Params& params, bool transparency);

    // The captured image (with an alpha channel, not yet divided out of the
    // colour, when transparency is set); null when the capture failed.
    static SmartReference<Image> render(const Params& params, bool transparency);
    // For tests: null puts the product's back.
    static void setRenderer(Renderer renderer);

private:
    static Renderer sRenderer;
};

} // namespace vesk
