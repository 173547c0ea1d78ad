// Renders a saved scene, or a model file, off screen as the editor's
// capture does, and writes the picture: for looking at captures and for
// comparing what Corvane draws with another viewer.
//
//   render SCENE.cvscene OUT.(jpg|png|tga|psd) [--size WxH] [--camera NAME]
//          [--samples N] [--16bit] [--transparent] [--guides]
//
// The camera is the one named, else the document's viewport camera, else
// the main camera; the capture is the editor's: the size is the document's
// capture size and N (each pixel averages N x N samples) the document's
// sampling plus 1, unless given, within the editor's limit for captures;
// the camera's post effect and depth of field apply. The format follows
// OUT's extension; --16bit writes a 16-bit PSD, --transparent adds the
// alpha channel beside straight (not premultiplied) colour, --guides draws
// the viewport guides into every sample, and the document's logo is drawn
// when it enables one. A model file (any type the editor imports) in place
// of the scene goes into a new scene, its meshes framed by the main camera,
// so that one file can go to both viewers. Exits 1, with the reader's log
// line on standard output, when the file cannot be read or nothing can be
// drawn, and without writing, naming the shader, when a shader it asked for
// did not build; 2 for bad arguments. Memory that runs out as the file is
// read, in the driver as the picture is drawn, or in the device's check
// of the room for anything the picture needs, is such a failure, its line
// saying "out of memory".
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "corvane/editor/services/EditorCapture.h"
#include "corvane/editor/services/SceneFile.h"
#include "corvane/platform/core/CommandLine.h"
#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/render/ImageCapture.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/DriverGate.h"
#include "toolsupport/DataFolder.h"
#include "toolsupport/ShaderFailures.h"
#include "toolsupport/ToolDevice.h"
#include "toolsupport/ToolScene.h"

namespace {

using vesk::ImageCapture;
using vesk::SmartReference;

// The most samples a side: N x N renders per tile.
constexpr unsigned sMaxSamples = 16;

// The capture format of each output extension; --16bit turns PSD into
// its 16-bit form.
struct OutputType
{
    const char* extension;
    int format;
};
constexpr OutputType sOutputTypes[] = {
    {".jpg", ImageCapture::FORMAT_JPEG},
    {".png", ImageCapture::FORMAT_PNG},
    {".tga", ImageCapture::FORMAT_TGA},
    {".psd", ImageCapture::FORMAT_PSD},
};

struct Arguments
{
    std::string in;
    std::string out;
    int format = ImageCapture::FORMAT_PNG;
    // 0: the document's capture size.
    unsigned width = 0;
    unsigned height = 0;
    // 0: the document's sampling plus 1.
    unsigned samples = 0;
    std::string camera;
    bool cameraGiven = false;
    bool transparent = false;
    bool guides = false;
};

std::string usage(const vesk::CommandLine& line)
{
    return vesk::StringFormat::text(
        "usage: %s SCENE.cvscene OUT.(jpg|png|tga|psd) [--size WxH] [--camera NAME] [--samples N] [--16bit] "
        "[--transparent] [--guides]  (W and H from 1 to %u within the limit for images, N from 1 to %u; --16bit "
        "with .psd)",
        line.getProgram().c_str(), vesk::ImageLimits::sMaxSide, sMaxSamples);
}

const std::vector<vesk::CommandLine::OptionDesc> sOptions = {
    {"--size", vesk::CommandLine::OPTION_SIZE, 1, vesk::ImageLimits::sMaxSide},
    {"--camera", vesk::CommandLine::OPTION_TEXT},
    {"--samples", vesk::CommandLine::OPTION_WHOLE, 1, sMaxSamples},
    {"--16bit", vesk::CommandLine::OPTION_FLAG},
    {"--transparent", vesk::CommandLine::OPTION_FLAG},
    {"--guides", vesk::CommandLine::OPTION_FLAG},
};

// The format of the output path's extension (any case); false for another.
bool parseFormat(const std::string& path, bool sixteenBit, Arguments& arguments)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const OutputType& type : sOutputTypes)
        if (extension == type.extension) {
            const bool psd = type.format == ImageCapture::FORMAT_PSD;
            arguments.format = psd && sixteenBit ? ImageCapture::FORMAT_PSD16 : type.format;
            return psd || !sixteenBit;
        }
    return false;
}

bool parseArguments(const vesk::CommandLine& line, Arguments& arguments)
{
    const std::vector<std::string>& paths = line.getOperands();
    if (paths.size() != 2 || !parseFormat(paths[1], line.has("--16bit"), arguments))
        return false;
    arguments.width = unsigned(line.number("--size", 0));
    arguments.height = unsigned(line.number("--size", 1));
    arguments.samples = unsigned(line.number("--samples"));
    arguments.cameraGiven = line.has("--camera");
    arguments.camera = line.value("--camera");
    arguments.transparent = line.has("--transparent");
    arguments.guides = line.has("--guides");
    arguments.in = paths[0];
    arguments.out = paths[1];
    return true;
}

// The scene file read as the editor opens one.
SmartReference<vesk::Scene> readScene(const std::string& path)
{
    vesk::FileStream stream;
    if (!vesk::SceneFile::open(stream, path.c_str()))
        return nullptr;
    vesk::SceneFile::useFolderOf(path.c_str());
    SmartReference<vesk::Scene> scene = vesk::newToolScene();
    if (!scene || !vesk::SceneFile::read(*scene, stream))
        return nullptr;
    scene->mPath = path;
    return scene;
}


// The camera named, else the document's viewport camera, else the main
// camera; null when the name names no camera.
vesk::CameraSceneObject* chooseCamera(const vesk::Scene& scene, const Arguments& arguments)
{
    SmartReference<vesk::SceneObject> found;
    if (arguments.cameraGiven)
        found = scene.findObjectByName(arguments.camera);
    else if (scene.mDocument->mViewportCamera != 0)
        found = scene.findObjectByID(scene.mDocument->mViewportCamera);
    if (found && found->getType() == vesk::CameraSceneObject::sType)
        return static_cast<vesk::CameraSceneObject*>(found.get());
    return arguments.cameraGiven ? nullptr : scene.mMainCamera;
}

// The renderers of the pictures, kept from one to the next with the
// targets they made.
struct Renderers
{
    const SmartReference<vesk::SceneRender> scene = new vesk::SceneRender(false);
    const SmartReference<vesk::PostRender> post = new vesk::PostRender();
};

// The capture the editor makes of the camera's view, with the size and
// sampling given in place of the document's.
SmartReference<vesk::Image> capture(vesk::Scene& scene, const vesk::CameraSceneObject& camera,
                                    const Arguments& arguments, Renderers& renderers)
{
    vesk::EditorCapture::Params params =
        vesk::EditorCapture::describe(scene, camera, arguments.format, *renderers.scene, *renderers.post);
    if (arguments.width > 0) {
        params.mOptions.mView.mWidth = arguments.width;
        params.mOptions.mView.mHeight = arguments.height;
    }
    if (arguments.samples > 0)
        params.mSampling = int(arguments.samples);
    params.mGuides = arguments.guides;
    return vesk::EditorCapture::render(params, arguments.transparent);
}

// A model imported into a new scene as the editor imports one, its meshes
// framed by the main camera; null when the file cannot be read or holds
// nothing to draw. The new scene's picture is drawn once first, at one
// sample: the driver builds the picture's programs and targets while there
// is memory for them (its shader compiler ends the process when memory
// runs out), and the import's headroom check then counts them.
SmartReference<vesk::Scene> importModel(const std::string& path, const Arguments& arguments, Renderers& renderers)
{
    SmartReference<vesk::Scene> scene = vesk::newToolScene();
    if (!scene)
        return nullptr;
    Arguments once = arguments;
    once.samples = 1;
    capture(*scene, *scene->mMainCamera, once, renderers);
    return vesk::SceneFile::importModel(*scene, path.c_str(), 0, scene->mMainCamera) ? scene : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    const vesk::CommandLine line(argc, argv, sOptions);
    if (const int status = line.answer(usage(line)); status != vesk::CommandLine::GO_ON)
        return status;
    Arguments arguments;
    if (!parseArguments(line, arguments))
        return vesk::CommandLine::refuse(usage(line));
    if (!vesk::moveToDataFolder("render") || !vesk::openToolDevice("render"))
        return 1;
    const vesk::ShaderFailures shaderFailures;
    Renderers renderers;
    const bool isScene = vesk::FileType::fileIsOfType(arguments.in.c_str(), vesk::FileType::TYPE_CVSCENE);
    const SmartReference<vesk::Scene> scene =
        isScene ? readScene(arguments.in) : importModel(arguments.in, arguments, renderers);
    if (!scene)
        return 1;
    const vesk::CameraSceneObject* camera = chooseCamera(*scene, arguments);
    if (!camera) {
        std::fprintf(stderr, "render: no camera named \"%s\"\n", arguments.camera.c_str());
        return 2;
    }
    const SmartReference<vesk::Image> picture = capture(*scene, *camera, arguments, renderers);
    if (shaderFailures.report("render"))
        return 1;
    if (cpr::DriverGate::runOuts("render") != 0) {
        std::printf("render: out of memory, the driver ran out as the picture was drawn\n");
        return 1;
    }
    // The renderers' own targets are made before the capture: one refused
    // then is missing from the picture as well.
    if (cpr::DriverGate::refusals() != 0) {
        std::printf("render: out of memory, the device refused part of the picture\n");
        return 1;
    }
    if (!picture) {
        std::fprintf(stderr, "render: the picture could not be drawn\n");
        return 1;
    }
    if (!ImageCapture::writeCapture(picture, arguments.format, arguments.transparent, arguments.out.c_str()))
        return 1;
    return 0;
}
