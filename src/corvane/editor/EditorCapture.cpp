/*
 * Maps capture format numbers to file extensions and writers, and hands each capture to an
 * installed renderer; with none installed, render logs an error and returns a null image.
 */
#include "corvane/editor/EditorCapture.h"

#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/image/ImageLoader.h"

namespace vesk {

namespace {

struct FormatEntry
{
    const char* extension;
    // Photoshop files go through the layered writer, which keeps alpha as
    // a layer's transparency; the others by their extension.
    bool layered;
};

// Indexed by Format, so FORMAT_PSD and FORMAT_PSD16 both get the extension "psd" and both go
// through the layered writer.
const FormatEntry sFormats[EditorCapture::FORMAT_COUNT] = {
    {"jpg", false}, {"png", false}, {"tga", false}, {"psd", true}, {"psd", true},
};

} // namespace

EditorCapture::Renderer EditorCapture::sRenderer = nullptr;

SmartReference<Image> EditorCapture::render(const Params& params, bool transparency)
{
    if (sRenderer)
        return sRenderer(params, transparency);
    Log::error("image capture is not available in this build");
    return SmartReference<Image>();
}

void EditorCapture::setRenderer(Renderer renderer)
{
    sRenderer = renderer;
}

const char* EditorCapture::getFileExtension(int format)
{
    return format >= 0 && format < FORMAT_COUNT ? sFormats[format].extension : "";
}

bool EditorCapture::writeCapture(const SmartReference<Image>& image, int format, bool transparency, const char* path)
{
    // The range check comes before sFormats is indexed, so a format of 5 or -1 returns false
    // without reading outside the table.
    if (!image || !path || format < 0 || format >= FORMAT_COUNT)
        return false;
    if (!sFormats[format].layered)
        return ImageLoader::writeFile(image, path);
    FileReplacement file;
    // The file is replaced only when it opens; commit is handed the PSD writer's result, and its
    // own result is returned.
    return file.open(path) && file.commit(ImageLoader::writeStreamPSD(image, file.getStream(), transparency));
}

} // namespace vesk
