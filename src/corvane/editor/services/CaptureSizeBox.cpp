/*
 * Checks the document's capture size through EditorCapture::checkSize. On refusal it shows a
 * dialog naming the size, followed by the rule text.
 */
#include "corvane/editor/services/CaptureSizeBox.h"

#include <string>

#include "corvane/editor/services/EditorCapture.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/services/WindowSystem.h"
#include "corvane/scene/objects/DocumentSceneObject.h"

namespace vesk {

bool CaptureSizeBox::allows(const DocumentSceneObject& document)
{
    const uint32_t width = document.mCaptureWidth;
    const uint32_t height = document.mCaptureHeight;
    // checkSize itself logs the refusal, so this function only adds the box.
    if (EditorCapture::checkSize(width, height))
        return true;
    const std::string text =
        StringFormat::text("A capture of %u x %u pixels cannot be made. ", width, height) + EditorCapture::sizeRule();
    WindowSystem::dialogBox(WindowSystem::DIALOG_OK, text.c_str(), "Capture Size Refused");
    return false;
}

} // namespace vesk
