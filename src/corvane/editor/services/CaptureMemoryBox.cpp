#include "corvane/editor/services/CaptureMemoryBox.h"

#include <string>

#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/scene/objects/DocumentSceneObject.h"

namespace vesk {

void CaptureMemoryBox::show(const DocumentSceneObject& document)
{
    // Each pixel averages n x n samples, n the sampling plus 1, named as the
    // capture window names them. Every sample is drawn into the same
    // targets, so only a smaller size needs less memory.
    const unsigned long long side = static_cast<unsigned long long>(document.mCaptureSampling) + 1;
    const std::string text = StringFormat::text(
        "A capture of %u x %u pixels at %llux sampling could not be made: there is not enough memory for it. Try "
        "a smaller size: fewer samples take less time, but no less memory.",
        document.mCaptureWidth, document.mCaptureHeight, side * side);
    WindowSystem::dialogBox(WindowSystem::DIALOG_OK, text.c_str(), "Capture Not Made");
}

} // namespace vesk
