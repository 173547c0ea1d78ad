// Draws one frame through the whole render device, off screen, and writes
// it to a PNG file: an indexed, textured quad, alpha-blended over the clear
// colour and scissored to the left part of the frame. A quick check that
// buffers, layouts, shaders with the prelude, textures, states and frame
// buffers work together on this machine's driver.
//
//   cpr_smoke OUT.png
#include <cstdio>

#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/core/CommandLine.h"
#include "toolsupport/OffscreenGLWindow.h"
#include "cpr/src/BlendState.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/PixelFormat.h"
#include "cpr/src/RasterState.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Shader.h"
#include "cpr/src/Texture.h"
#include "cpr/src/VertexLayout.h"

namespace {

constexpr int kSize = 64;

// Says what the device reports, on standard error, and remembers that it did.
class PrintErrors final : public cpr::ErrorCallback
{
public:
    void catchError(const cpr::Error& error) override
    {
        fprintf(stderr, "cpr_smoke: %s (%s, %s, line %i)\n", error.message, error.file, error.function, error.line);
        mReported = true;
    }

    bool reported() const { return mReported; }

private:
    bool mReported = false;
};

const char kVertex[] = "BEGIN_PARAMS\n"
                       "INPUT0(float2, vPosition)\n"
                       "INPUT1(float2, vTexCoord)\n"
                       "OUTPUT0(float2, fTexCoord)\n"
                       "END_PARAMS\n"
                       "{\n"
                       "    OUT_POSITION = float4(vPosition, 0.0, 1.0);\n"
                       "    fTexCoord = vTexCoord;\n"
                       "}\n";

const char kPixel[] = "USE_TEXTURE2D(tImage);\n"
                      "uniform float4 uTint;\n"
                      "BEGIN_PARAMS\n"
                      "INPUT0(float2, fTexCoord)\n"
                      "OUTPUT_COLOR0(float4)\n"
                      "END_PARAMS\n"
                      "{\n"
                      "    OUT_COLOR0 = tex2D(tImage, fTexCoord) * uTint;\n"
                      "}\n";

// The quad over pixels 8 to 56 of the frame, each corner with its
// texture coordinate.
const float kQuad[] = {
    -0.75f, -0.75f, 0, 0, 0.75f, -0.75f, 1, 0, 0.75f, 0.75f, 1, 1, -0.75f, 0.75f, 0, 1,
};
const uint16_t kIndices[] = {0, 1, 2, 0, 2, 3};

// 2 x 2 texels, B, G, R, A, bottom row first: red, green; blue, and white
// at half opacity.
const uint8_t kTexels[] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 128};

// Everything the frame is drawn with.
struct Scene
{
    cpr::RenderBuffer color;
    cpr::FrameBuffer frameBuffer;
    cpr::Texture texture;
    cpr::Shader shader;
    cpr::Buffer vertices;
    cpr::Buffer indices;
    cpr::VertexLayout layout;
    cpr::BlendState blend;
    cpr::RasterState raster;
    cpr::DepthStencilState depthStencil;
};

bool makeTarget(Scene& scene)
{
    cpr::RenderBufferDesc color;
    color.width = color.height = kSize;
    cpr::FrameBufferDesc frameBuffer;
    frameBuffer.slots[cpr::FRAME_BUFFER_COLOR0].renderBuffer = &scene.color;
    return scene.color.create(color) && scene.frameBuffer.create(frameBuffer);
}

bool makeTexture(Scene& scene)
{
    cpr::TextureDesc desc;
    desc.width = desc.height = 2;
    desc.sampler.minifyFilter = desc.sampler.magnifyFilter = desc.sampler.mipFilter = cpr::FILTER_POINT;
    desc.sampler.wrap[0] = desc.sampler.wrap[1] = cpr::WRAP_CLAMP;
    return scene.texture.create(desc, kTexels);
}

bool makeGeometry(Scene& scene)
{
    cpr::BufferDesc vertices;
    vertices.data = kQuad;
    vertices.size = sizeof(kQuad);
    cpr::BufferDesc indices;
    indices.data = kIndices;
    indices.size = sizeof(kIndices);
    indices.type = cpr::BUFFER_INDEX;
    cpr::VertexLayoutDesc layout;
    layout.add(0, cpr::VERTEX_FORMAT_FLOAT2, 0);
    layout.add(1, cpr::VERTEX_FORMAT_FLOAT2, 0);
    layout.indexFormat = cpr::INDEX_FORMAT_16;
    return scene.vertices.create(vertices) && scene.indices.create(indices) &&
        scene.layout.create(layout, &scene.shader, &scene.indices, &scene.vertices);
}

bool makeStates(Scene& scene)
{
    cpr::BlendStateDesc blend;
    blend.blendEnable = true;
    // Colour over the frame; the frame stays opaque.
    blend.srcColor = cpr::BLEND_SRC_ALPHA;
    blend.srcAlpha = cpr::BLEND_ONE;
    blend.dstColor = blend.dstAlpha = cpr::BLEND_INV_SRC_ALPHA;
    cpr::RasterStateDesc raster;
    raster.scissorEnable = true;
    cpr::DepthStencilStateDesc depthStencil;
    depthStencil.depthTest = false;
    depthStencil.depthWrite = false;
    return scene.blend.create(blend) && scene.raster.create(raster) && scene.depthStencil.create(depthStencil);
}

// Clears to the clear colour, then draws the quad where the scissor lets it.
void draw(Scene& scene)
{
    cpr::Render::setFrameBuffer(&scene.frameBuffer);
    cpr::Render::setClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    cpr::Render::clear(cpr::CLEAR_COLOR);
    cpr::Render::pushBlendState(&scene.blend);
    cpr::Render::pushRasterState(&scene.raster);
    cpr::Render::pushDepthStencilState(&scene.depthStencil);
    cpr::Render::setScissorRect({0, 0, 44, kSize});
    cpr::Render::setShader(&scene.shader);
    const float tint[4] = {1, 1, 1, 1};
    cpr::Render::setParam4f(scene.shader.getParameter("uTint"), tint);
    cpr::Render::setParamTex(scene.shader.getParameter("tImage"), &scene.texture);
    cpr::Render::setVertexLayout(&scene.layout);
    cpr::Render::drawIndexed(6);
    cpr::Render::popDepthStencilState();
    cpr::Render::popRasterState();
    cpr::Render::popBlendState();
}

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    const vesk::CommandLine line(argc, argv, {});
    const std::string usage = "usage: cpr_smoke OUT.png";
    if (const int status = line.answer(usage, 1); status != vesk::CommandLine::GO_ON)
        return status;
    const std::string& out = line.getOperands()[0];
    // The context is kept until the process exits: tearing it down makes
    // LeakSanitizer report memory of the driver's own.
    static vesk::OffscreenGLWindow& window = *new vesk::OffscreenGLWindow();
    if (!window.open(kSize, kSize)) {
        fprintf(stderr, "cpr_smoke: %s\n", window.getError().c_str());
        return 1;
    }
    PrintErrors sink;
    cpr::ErrorCallback::setInstance(&sink);
    cpr::RenderDesc desc{};
    desc.api = cpr::API_OPENGL;
    Scene scene;
    if (!cpr::Render::create(desc) || !makeTarget(scene) || !makeTexture(scene) ||
        !scene.shader.create(kVertex, kPixel) || !makeGeometry(scene) || !makeStates(scene)) {
        fprintf(stderr, "cpr_smoke: the device objects were not created\n");
        return 1;
    }
    draw(scene);
    // The frame's B, G, R, A rows come back bottom row first, as an image holds them.
    const vesk::SmartReference<vesk::Image> frame =
        vesk::Image::create(vesk::ImageDesc(kSize, kSize, cpr::PIXEL_FORMAT_BGRA8));
    if (!frame)
        return 1;
    cpr::Render::copyFrameBufferToMemory(frame->getPlane(0, 0)->data, {0, 0, kSize, kSize}, cpr::FRAME_BUFFER_COLOR0);
    if (sink.reported())
        return 1;
    return vesk::ImageLoader::writeFile(frame, out.c_str()) ? 0 : 1;
}
