// Renders a material file on a sphere, off screen, and writes the picture
// as an sRGB PNG: a quick look at what a material text and the material
// shaders make of each other. The device is the one the application's
// window has, and it encodes the picture to sRGB as it draws into an sRGB
// target, as it does for the application's captures.
//
//   matview MATERIAL.cvmat OUT.png [--size N]
//
// The sphere (radius 1, seen from 3.2 units down the Z axis) is drawn in the
// scene's mesh vertex layout over a grey background, lit by a procedural sky
// (a gradient from ground to zenith with a bright sun patch) in the
// image-light pass and by one directional light from the sun's side in the
// direct-light pass, added on top. Occlusion and shadow inputs are white.
// Texture paths in the material are relative to its file.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/platform/core/CommandLine.h"
#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/core/StringFormat.h"
#include "toolsupport/DataFolder.h"
#include "corvane/material/frame/Light.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/core/MaterialTextures.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/material/frame/SkyLight.h"
#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/image/ImageSampler.h"
#include "corvane/platform/services/FileSystem.h"
#include "toolsupport/MeshSphere.h"
#include "toolsupport/ShaderFailures.h"
#include "toolsupport/ToolDevice.h"
#include "cpr/src/BlendState.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Texture.h"
#include "cpr/src/VertexLayout.h"

namespace {

using vesk::SmartReference;

constexpr int sDefaultSize = 256;
constexpr int sMaxSize = 4096;
constexpr int sSkyFaceSize = 32;
constexpr float sCameraDistance = 3.2f;
// Linear grey that shows as sRGB 0.5.
constexpr float sBackground = 0.214f;

class PrintErrors final : public cpr::ErrorCallback
{
public:
    void catchError(const cpr::Error& error) override
    {
        std::fprintf(stderr, "matview: %s (%s)\n", error.message, error.function);
        mReported = true;
    }

    bool reported() const { return mReported; }

private:
    bool mReported = false;
};

// Towards the sun, in world (and sky) space: up, right and towards the eye.
const float sSun[3] = {0.48f, 0.64f, 0.6f};

// A sky made here rather than read from a file.
class ProceduralSky final : public vesk::SkyLight
{
public:
    uint32_t getType() const override { return vesk::fourCC("SKYB"); }

    bool make()
    {
        const SmartReference<vesk::Image> cube =
            vesk::Image::create(vesk::ImageDesc(sSkyFaceSize, sSkyFaceSize, cpr::PIXEL_FORMAT_RGBAF32, 1, 6));
        if (!cube)
            return false;
        for (int face = 0; face < 6; ++face) {
            const vesk::ImageSampler sampler(cube, false, 0, unsigned(face));
            for (uint32_t j = 0; j < sSkyFaceSize; ++j) {
                for (uint32_t i = 0; i < sSkyFaceSize; ++i) {
                    float d[3];
                    vesk::SphereEncoding::getTexelDirection(face, i, j, sSkyFaceSize, d);
                    float color[4];
                    radiance(d, color);
                    sampler.write(i, j, color);
                }
            }
        }
        // The reflection cube is sampled at the level the gloss asks for: a
        // single level shows the sun's texels one by one on a rough surface.
        if (!vesk::ImageEditor::generateMipmaps(cube, false) || !mDiffuseEncoding.loadCubeMap(cube))
            return false;
        mDiffuseEncoding.diffuseConvolution();
        cpr::TextureDesc desc;
        mReflectionTexture = vesk::TextureResource::create(desc, cube, 0);
        desc.sampler.anisotropy = 4;
        mReflectionTextureMirror = vesk::TextureResource::create(desc, cube, 0);
        desc.sampler.anisotropy = 6;
        mReflectionTextureAniso = vesk::TextureResource::create(desc, cube, 0);
        return bool(mReflectionTexture);
    }

private:
    // Dark ground, a pale horizon, a blue zenith, and the sun.
    static void radiance(const float d[3], float out[4])
    {
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const float up = d[1] / length;
        const float ground[3] = {0.05f, 0.045f, 0.04f};
        const float horizon[3] = {0.3f, 0.3f, 0.28f};
        const float zenith[3] = {0.1f, 0.18f, 0.4f};
        const float sun = (d[0] * sSun[0] + d[1] * sSun[1] + d[2] * sSun[2]) / length;
        for (int c = 0; c < 3; ++c) {
            const float sky = up < 0.0f ? ground[c] : horizon[c] + (zenith[c] - horizon[c]) * up;
            out[c] = sky + (sun > 0.97f ? 4.0f : 0.0f);
        }
        out[3] = 1.0f;
    }
};

// An 8-bit sRGB colour target with depth, and the states of the additive
// pass. Blending adds linear light: the device decodes what the target
// holds, adds, and encodes the sum.
struct Target
{
    bool make(uint16_t size)
    {
        cpr::TextureDesc color;
        color.width = color.height = size;
        color.format = cpr::PIXEL_FORMAT_BGRA8;
        color.renderTarget = true;
        color.sRGB = true;
        cpr::RenderBufferDesc depth;
        depth.width = depth.height = size;
        depth.format = cpr::PIXEL_FORMAT_DEPTH24_STENCIL8;
        cpr::FrameBufferDesc frameBuffer;
        frameBuffer.slots[cpr::FRAME_BUFFER_COLOR0].texture = &mColor;
        frameBuffer.slots[cpr::FRAME_BUFFER_DEPTH].renderBuffer = &mDepth;
        cpr::BlendStateDesc add;
        add.blendEnable = true;
        add.dstColor = add.dstAlpha = cpr::BLEND_ONE;
        cpr::DepthStencilStateDesc onTop;
        onTop.depthWrite = false;
        onTop.depthTestFunc = cpr::COMPARE_LESS_EQUAL;
        return mColor.create(color, static_cast<const void*>(nullptr)) && mDepth.create(depth) &&
               mFrameBuffer.create(frameBuffer) && mAdd.create(add) && mOnTop.create(onTop);
    }

    cpr::Texture mColor;
    cpr::RenderBuffer mDepth;
    cpr::FrameBuffer mFrameBuffer;
    cpr::BlendState mAdd;
    cpr::DepthStencilState mOnTop;
};

struct Arguments
{
    std::string material;
    std::string out;
    int size = sDefaultSize;
};

bool parseArguments(const vesk::CommandLine& line, Arguments& arguments)
{
    const std::vector<std::string>& paths = line.getOperands();
    if (line.has("--size"))
        arguments.size = int(line.number("--size"));
    if (paths.size() != 2)
        return false;
    arguments.material = paths[0];
    arguments.out = paths[1];
    return true;
}

// Shaders and data textures are named relative to the folder that holds
bool readText(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return bool(file);
}

// The camera on +Z looking at the origin, and the sun's directional light.
void setUp(vesk::SceneRenderOptions& options, vesk::Light& light, int size)
{
    options.mView.mWidth = options.mView.mHeight = uint32_t(size);
    options.mView.mFieldOfView = 40.0f;
    options.mView.mTransform[14] = sCameraDistance;
    light.mType = vesk::Light::LIGHT_DIRECTIONAL;
    // Its Z axis points at the sun.
    const vesk::vect z(sSun[0], sSun[1], sSun[2]);
    const vesk::vect x = vesk::vect(0.0f, 1.0f, 0.0f).cross(z).getUnit();
    const vesk::vect y = z.cross(x);
    light.mWorldMatrix.setColumn(0, x);
    light.mWorldMatrix.setColumn(1, y);
    light.mWorldMatrix.setColumn(2, z);
}

// Image light, then the light added on top, as the scene renderer does.
void render(const vesk::MaterialResource& material, vesk::MeshSphere& sphere, Target& target, vesk::SceneRenderState& state)
{
    cpr::Render::setFrameBuffer(&target.mFrameBuffer);
    cpr::Render::setClearColor(sBackground, sBackground, sBackground, 1.0f);
    cpr::Render::clear(cpr::CLEAR_COLOR | cpr::CLEAR_DEPTH);
    state.mOptions->mView.pushProjectionMatrix(0.0f, false);
    state.mOptions->mView.pushViewMatrix();
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::loadIdentity();
    if (material.bind(vesk::PASS_IMAGE_LIGHT, state)) {
        sphere.draw();
        material.unbind(vesk::PASS_IMAGE_LIGHT);
    }
    cpr::Render::pushBlendState(&target.mAdd);
    cpr::Render::pushDepthStencilState(&target.mOnTop);
    if (material.bind(vesk::PASS_DIRECT_LIGHT, state)) {
        sphere.draw();
        material.unbind(vesk::PASS_DIRECT_LIGHT);
    }
    cpr::Render::popDepthStencilState();
    cpr::Render::popBlendState();
    cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
    cpr::Mat::pop();
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::pop();
}

// The target's sRGB bytes (B, G, R, A), opaque.
SmartReference<vesk::Image> readPicture(int size)
{
    SmartReference<vesk::Image> image =
        vesk::Image::create(vesk::ImageDesc(uint32_t(size), uint32_t(size), cpr::PIXEL_FORMAT_BGRA8));
    if (!image)
        return nullptr;
    uint8_t* bytes = image->planes[0].data;
    cpr::Render::copyFrameBufferToMemory(bytes, {0, 0, size, size}, cpr::FRAME_BUFFER_COLOR0);
    for (size_t pixel = 0; pixel < size_t(size) * size; ++pixel)
        bytes[pixel * 4 + 3] = 255;
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    const vesk::CommandLine line(argc, argv, {{"--size", vesk::CommandLine::OPTION_WHOLE, 1, sMaxSize}});
    const std::string usage =
        vesk::StringFormat::text("usage: %s MATERIAL.cvmat OUT.png [--size N]  (N from 1 to %d)",
                                 line.getProgram().c_str(), sMaxSize);
    if (const int status = line.answer(usage); status != vesk::CommandLine::GO_ON)
        return status;
    Arguments arguments;
    if (!parseArguments(line, arguments))
        return vesk::CommandLine::refuse(usage);
    std::string text;
    if (!readText(arguments.material, text)) {
        std::fprintf(stderr, "matview: cannot read %s\n", arguments.material.c_str());
        return 1;
    }
    if (!vesk::moveToDataFolder("matview"))
        return 1;
    PrintErrors errors;
    cpr::ErrorCallback::setInstance(&errors);
    const vesk::ShaderFailures shaderFailures;
    if (!vesk::openToolDevice("matview"))
        return 1;

    vesk::FileSystem::setProjectDirectory(vesk::FileSystem::getDirectoryOf(arguments.material.c_str()).c_str());
    const SmartReference<vesk::MaterialResource> material(new vesk::MaterialResource());
    material->fromString(text.c_str(), arguments.material.c_str());
    const SmartReference<ProceduralSky> sky(new ProceduralSky());
    const SmartReference<vesk::TextureResource> white =
        vesk::MaterialTextures::loadData(vesk::MaterialTextures::sWhite, cpr::TextureDesc());
    vesk::MeshSphere sphere;
    Target target;
    if (!material->getInputSignature() || !sky->make() || !white ||
        !sphere.make(material->getInputSignature()) || !target.make(uint16_t(arguments.size))) {
        std::fprintf(stderr, "matview: nothing to draw (no pass shader, sky, sphere or target)\n");
        return 1;
    }
    vesk::SceneRenderOptions options;
    vesk::Light light;
    setUp(options, light, arguments.size);
    vesk::SceneRenderState state{};
    state.mOptions = &options;
    state.mSkyLight = sky;
    state.mLight = &light;
    state.mMaskTexture = &white->getTexture();
    state.mReflectionTexture = &white->getTexture();
    render(*material, sphere, target, state);
    const SmartReference<vesk::Image> picture = readPicture(arguments.size);
    cpr::Render::setFrameBuffer(nullptr);
    if (shaderFailures.report("matview") || errors.reported() || !picture ||
        !vesk::ImageLoader::writeFile(picture, arguments.out.c_str()))
        return 1;
    return 0;
}
