// Renders a saved scene, or a model file, off screen the way a capture
// renders one sample (with the camera's depth of field when it is on), and
// writes the picture: for comparing what Corvane
// draws with another viewer.
//
//   render SCENE.cvscene OUT.png [--size WxH] [--camera NAME]
//
// The camera is the one named, else the document's viewport camera, else
// the main camera; the size is the document's capture size unless given.
// A model file (any type the editor imports) in place of the scene goes into
// a new scene, framed by the main camera, so that one file can go to both
// viewers. The picture's type follows OUT's extension. Exits 1, with the
// reader's log line on standard output, when the file cannot be read or
// nothing can be drawn; 2 for bad arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "corvane/platform/core/AxisBounds.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/Texture.h"
#include "toolsupport/DataFolder.h"
#include "toolsupport/ToolDevice.h"

namespace {

using vesk::SmartReference;

// Above any device's texture limit; the device's own limit is checked once
// it exists.
constexpr unsigned sMaxSize = 16384;

struct Arguments
{
    std::string in;
    std::string out;
    // 0: the document's capture size.
    unsigned width = 0;
    unsigned height = 0;
    std::string camera;
    bool cameraGiven = false;
};

int usage()
{
    std::fprintf(stderr, "usage: render SCENE.cvscene OUT.png [--size WxH] [--camera NAME]  (W and H from 1 to %u)\n",
                 sMaxSize);
    return 2;
}

// A decimal number from 1 to sMaxSize that fills the text; 0 otherwise.
unsigned parseSide(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const unsigned value = unsigned(std::strtoul(text.c_str(), nullptr, 10));
    return value <= sMaxSize ? value : 0;
}

bool parseSize(const char* text, Arguments& arguments)
{
    const std::string size = text;
    const size_t x = size.find('x');
    if (x == std::string::npos)
        return false;
    arguments.width = parseSide(size.substr(0, x));
    arguments.height = parseSide(size.substr(x + 1));
    return arguments.width > 0 && arguments.height > 0;
}

bool parseArguments(int argc, char** argv, Arguments& arguments)
{
    std::string paths[2];
    int pathCount = 0;
    bool sizeGiven = false;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--size") == 0) {
            if (!hasValue || sizeGiven || !parseSize(argv[++i], arguments))
                return false;
            sizeGiven = true;
        } else if (std::strcmp(argv[i], "--camera") == 0) {
            if (!hasValue || arguments.cameraGiven)
                return false;
            arguments.camera = argv[++i];
            arguments.cameraGiven = true;
        } else if (pathCount < 2 && argv[i][0] != '\0' && std::strncmp(argv[i], "--", 2) != 0) {
            paths[pathCount++] = argv[i];
        } else {
            return false;
        }
    }
    if (pathCount != 2)
        return false;
    // Absolute before the tool moves to the data folder.
    arguments.in = vesk::FileSystem::makeAbsolutePath(paths[0].c_str());
    arguments.out = vesk::FileSystem::makeAbsolutePath(paths[1].c_str());
    return true;
}

// The scene file read as the editor opens one: textures and meshes named
// relative to the file's folder.
SmartReference<vesk::Scene> readScene(const std::string& path)
{
    vesk::FileStream stream(path.c_str(), vesk::FileStream::OPEN_MODE_READ);
    if (!stream.valid()) {
        vesk::Log::error("cannot open scene file %s", path.c_str());
        return nullptr;
    }
    vesk::FileSystem::setProjectDirectory(vesk::FileSystem::getDirectoryOf(path.c_str()).c_str());
    SmartReference<vesk::Scene> scene = new vesk::Scene();
    vesk::Serializer in(stream);
    if (!scene->read(in))
        return nullptr;
    scene->mPath = path;
    return scene;
}

// A model imported into a new scene, framed by the main camera.
SmartReference<vesk::Scene> importModel(const std::string& path)
{
    SmartReference<vesk::Scene> scene = new vesk::Scene();
    const SmartReference<vesk::SceneObject> group = vesk::ModelLoader::readFile(path.c_str(), scene.get(), 0);
    if (!group)
        return nullptr;
    scene->addObject(group);
    vesk::AxisBounds bounds;
    scene->findBounds(bounds);
    scene->mMainCamera->frameBounds(bounds);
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

// One sample as a capture renders it, presented into an sRGB target and
// read back as B, G, R, A bytes; null when it cannot be drawn.
SmartReference<vesk::Image> renderPicture(const vesk::Scene& scene, const vesk::CameraSceneObject& camera,
                                          unsigned width, unsigned height)
{
    cpr::TextureDesc desc;
    desc.width = uint16_t(width);
    desc.height = uint16_t(height);
    desc.renderTarget = true;
    desc.sRGB = true;
    cpr::Texture color;
    cpr::FrameBuffer target;
    const SmartReference<vesk::Image> picture =
        vesk::Image::create(vesk::ImageDesc(width, height, cpr::PIXEL_FORMAT_BGRA8));
    if (!picture || !color.create(desc, static_cast<const void*>(nullptr)) || !target.create(&color, nullptr))
        return nullptr;

    vesk::SceneRenderOptions options = scene.mDocument->mRenderOptions;
    // Depth of field blurs by the linear depth of the prepass.
    options.mNeedsDepth = options.mNeedsDepth || camera.mDOF.mEnabled;
    options.mView = camera.mView;
    options.mView.mWidth = width;
    options.mView.mHeight = height;
    scene.findOptimalZPlanes(options.mView);
    const SmartReference<vesk::SceneRender> sceneRender = new vesk::SceneRender(false);
    sceneRender->render(options, scene);
    const cpr::TextureDesc& rendered = sceneRender->mBacking.mSceneColorTexture.getDesc();
    if (!sceneRender->mBacking.isSized() || rendered.width != width || rendered.height != height)
        return nullptr;

    const SmartReference<vesk::PostRender> postRender = new vesk::PostRender();
    postRender->applyDepthOfField(&sceneRender->mBacking, camera.mDOF);
    vesk::PostRenderOptions post;
    post.mSource = &sceneRender->mBacking;
    post.mTarget = &target;
    postRender->present(post, camera.mPostEffect, false);
    cpr::Render::setFrameBuffer(&target);
    cpr::Render::copyFrameBufferToMemory(picture->getPlane(0, 0)->data, cpr::Render::getFrameBufferRect(),
                                         cpr::FRAME_BUFFER_COLOR0);
    cpr::Render::setFrameBuffer(nullptr);
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments))
        return usage();
    if (!vesk::moveToDataFolder() || !vesk::openToolDevice("render")) {
        std::fprintf(stderr, "render: no data folder or render device\n");
        return 1;
    }
    const bool isScene = vesk::FileType::fileIsOfType(arguments.in.c_str(), vesk::FileType::TYPE_CVSCENE);
    const SmartReference<vesk::Scene> scene = isScene ? readScene(arguments.in) : importModel(arguments.in);
    if (!scene)
        return 1;
    const vesk::CameraSceneObject* camera = chooseCamera(*scene, arguments);
    if (!camera) {
        std::fprintf(stderr, "render: no camera named \"%s\"\n", arguments.camera.c_str());
        return 2;
    }
    const unsigned width = arguments.width ? arguments.width : scene->mDocument->mCaptureWidth;
    const unsigned height = arguments.height ? arguments.height : scene->mDocument->mCaptureHeight;
    const unsigned largest = cpr::Render::getContext()->maxTextureSize;
    if (width < 1 || height < 1 || width > largest || height > largest) {
        std::fprintf(stderr, "render: %u x %u is outside what this device renders (1 to %u a side)\n", width,
                     height, largest);
        return 1;
    }
    const SmartReference<vesk::Image> picture = renderPicture(*scene, *camera, width, height);
    if (!picture) {
        std::fprintf(stderr, "render: the picture could not be drawn\n");
        return 1;
    }
    if (!vesk::ImageLoader::writeFile(picture, arguments.out.c_str()))
        return 1;
    return 0;
}
