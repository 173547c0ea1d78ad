#include "corvane/editor/services/EditorCapture.h"

#include <climits>

namespace vesk {

EditorCapture::Renderer EditorCapture::sRenderer = nullptr;

SmartReference<Image> EditorCapture::render(const Params& params, bool transparency)
{
    if (sRenderer)
        return sRenderer(params, transparency);
    // Every sample renders its own bloom image.
    return transparency ? ImageCapture::captureImageWithTransparency(params)
                        : ImageCapture::captureImage(params, INT_MAX);
}

void EditorCapture::setRenderer(Renderer renderer)
{
    sRenderer = renderer;
}

} // namespace vesk
