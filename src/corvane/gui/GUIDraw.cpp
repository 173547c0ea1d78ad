#include "corvane/gui/GUIDraw.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "corvane/platform/core/Log.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/resource/RoomWait.h"
#include "cpr/src/BlendState.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/Mat.h"
#include "cpr/src/RasterState.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"
#include "cpr/src/Texture.h"
#include "cpr/src/VertexLayout.h"

// The renderer follows the shape of a classic immediate-mode GUI backend:
// quads are queued per texture and flushed in fixed-size groups, and the
// vertex stage expands each quad from a uniform array, so the only vertex
// data ever uploaded is a static list of corner numbers.

namespace vesk {

namespace {

// Indexes both sParamNames and each row of GUIDrawImpl::params, so the enum and the names must
// stay in the same order.
enum Param { PARAM_TEXTURE, PARAM_MODEL, PARAM_VIEW_PROJECTION, PARAM_RECTS, PARAM_COUNT };

const char* const sParamNames[PARAM_COUNT] = {"tTexture", "uModel", "uViewProjection", "uRects"};

// Eight float4 per quad: each of its four corners takes one for position and texture coordinate
// and one for colour, which is how the vertex program reads uRects.
constexpr uint32_t sFloat4PerRect = sizeof(GUIRect) / (4 * sizeof(float));
constexpr uint32_t sVerticesPerRect = 6;
constexpr uint32_t sVertexCount = GUIDraw::sMaxRects * sVerticesPerRect;
static_assert(sizeof(GUIRect) == 32 * sizeof(float), "the shader reads a GUIRect as eight float4");
static_assert(GUIDraw::sMaxRects * sFloat4PerRect == 192, "uRects of the vertex program holds one batch");

// The corners of a quad's two triangles, (0, 1, 2) and (0, 2, 3).
constexpr int sCornerOfVertex[sVerticesPerRect] = {0, 1, 2, 0, 2, 3};

// Each vertex carries only a corner number c. The program reads uRects[2c] as x, y, u, v and
// uRects[2c + 1] as the colour, then sets z = 0 and w = 1 before the matrices. For example corner
// 5 (quad 1, second corner) reads uRects[10] and uRects[11].
const char sVertexProgram[] = "uniform float4x4 uModel;\n"
                              "uniform float4x4 uViewProjection;\n"
                              "uniform float4 uRects[192];\n"
                              "BEGIN_PARAMS\n"
                              "INPUT0(float, vAttribIndex)\n"
                              "OUTPUT0(float2, fTexCoord)\n"
                              "OUTPUT1(float4, fColor)\n"
                              "END_PARAMS\n"
                              "{\n"
                              "    int corner = int(vAttribIndex) * 2;\n"
                              "    float4 pos = uRects[corner];\n"
                              "    fTexCoord = pos.zw;\n"
                              "    pos.zw = float2(0.0, 1.0);\n"
                              "    fColor = uRects[corner + 1];\n"
                              "    OUT_POSITION = mul(uViewProjection, mul(uModel, pos));\n"
                              "}\n";

#define GUI_PIXEL_PARAMS                                                                                      \
    "BEGIN_PARAMS\n"                                                                                          \
    "INPUT0(float2, fTexCoord)\n"                                                                             \
    "INPUT1(float4, fColor)\n"                                                                                \
    "OUTPUT_COLOR0(float4)\n"                                                                                 \
    "END_PARAMS\n"

// One pixel program per fill mode, in FillMode order.
const char* const sPixelPrograms[GUIDraw::FILL_MODE_COUNT] = {
    "USE_TEXTURE2D(tTexture);\n" GUI_PIXEL_PARAMS "{\n"
    "    OUT_COLOR0 = tex2D(tTexture, fTexCoord) * fColor;\n"
    "}\n",

    "USE_TEXTURE2D(tTexture);\n" GUI_PIXEL_PARAMS "{\n"
    "    float4 c = tex2D(tTexture, fTexCoord) * fColor;\n"
    "    c.xyz = pow(c.xyz, float3(2.2, 2.2, 2.2));\n"
    "    OUT_COLOR0 = c;\n"
    "}\n",

    "USE_TEXTURECUBE(tTexture);\n" GUI_PIXEL_PARAMS "{\n"
    "    float pi = 3.14159265;\n"
    "    float theta = 2.0 * pi * fTexCoord.x - pi;\n"
    "    float phi = pi * fTexCoord.y - 0.5 * pi;\n"
    "    float st, ct, sp, cp;\n"
    "    sincos(theta, st, ct);\n"
    "    sincos(phi, sp, cp);\n"
    "    float3 dir = float3(ct * cp, sp, st * cp);\n"
    "    OUT_COLOR0 = texCUBE(tTexture, dir) * fColor;\n"
    "}\n",

    "USE_TEXTURE3D(tTexture);\n" GUI_PIXEL_PARAMS "{\n"
    "    OUT_COLOR0 = tex3D(tTexture, float3(fTexCoord, 0.5)) * fColor;\n"
    "}\n",
};

#undef GUI_PIXEL_PARAMS

// All device state of the renderer, built by init and reached through sMemory; every GUIDraw call
// but init dereferences it, so each needs a successful init first.
struct GUIDrawImpl
{
    cpr::Shader shaders[GUIDraw::FILL_MODE_COUNT];
    // For each fill mode, the handles getParameters returned for the names in sParamNames.
    int16_t params[GUIDraw::FILL_MODE_COUNT][PARAM_COUNT] = {};
    // The mode of the open batch; end uploads the quads through that mode's shader parameter.
    GUIDraw::FillMode fillMode = GUIDraw::FILL_TEXTURE;
    cpr::Texture whiteTexture;
    cpr::Buffer vertexBuffer;
    cpr::VertexLayout vertexLayout;
    // Quads queued in the open batch; rect flushes at sMaxRects, so the count never passes the
    // array's size.
    uint32_t rectCount = 0;
    GUIRect rects[GUIDraw::sMaxRects];
    cpr::BlendState blendState;
    cpr::DepthStencilState depthStencilState;
    cpr::RasterState rasterState;
    // Scales scissor rectangles from points to frame-buffer pixels; it is 1 until setPixelRatio.
    int32_t pixelRatio = 1;
    // Each entry is the device scissor that was in force before a push, in pixels, and the
    // matching pop restores it.
    cpr::Rect scissorStack[GUIDraw::sMaxScissors] = {};
    uint32_t scissorCount = 0;
    // Pushes refused because the stack was full; the pops that follow
    // consume these first, so the saved levels stay paired with theirs.
    uint32_t scissorOverflow = 0;
};

// Built by init and kept until the process ends: the device objects must
// not be released after the GL context has gone.
GUIDrawImpl* sMemory = nullptr;
// Set before the first build, so a failed init is not retried and later calls return false.
bool sInitialized = false;

constexpr char sBuiltInSkinFolder[] = "data/gui/control";

// The skin folder's text, the built-in folder until changed; made while
// compiling, so skins may be loaded from other statics' initialisers.
struct SkinFolder
{
    char text[GUIDraw::sMaxTexPath + 1];
};

// Copies sizeof the literal, which counts its terminating zero, into a zero-filled buffer, so the
// text ends with a zero and the whole copy can run at compile time.
constexpr SkinFolder builtInSkinFolder()
{
    SkinFolder folder{};
    for (size_t i = 0; i < sizeof(sBuiltInSkinFolder); ++i)
        folder.text[i] = sBuiltInSkinFolder[i];
    return folder;
}

SkinFolder sSkinFolder = builtInSkinFolder();
// The one writable buffer that setTexturePath copies into and createTexture reads.
char* const sTexPath = sSkinFolder.text;

bool buildShaders(GUIDrawImpl& impl)
{
    for (uint32_t mode = 0; mode < GUIDraw::FILL_MODE_COUNT; ++mode) {
        // All modes share the vertex program, and a failure in any mode stops init.
        if (!impl.shaders[mode].create(sVertexProgram, sPixelPrograms[mode]))
            return false;
        impl.shaders[mode].getParameters(sParamNames, impl.params[mode], PARAM_COUNT);
    }
    return true;
}

bool buildGeometry(GUIDrawImpl& impl)
{
    // The data of the texture that begin binds for a null texture, so untextured quads show only
    // their corner colours.
    static const uint32_t white = 0xFFFFFFFFu;
    if (!impl.whiteTexture.create(cpr::TextureDesc(), &white))
        return false;
    float corners[sVertexCount];
    for (uint32_t i = 0; i < sVertexCount; ++i)
        corners[i] = float((i / sVerticesPerRect) * 4 + sCornerOfVertex[i % sVerticesPerRect]) + 0.001f;
    cpr::BufferDesc bufferDesc;
    bufferDesc.data = corners;
    bufferDesc.size = sizeof(corners);
    if (!impl.vertexBuffer.create(bufferDesc))
        return false;
    cpr::VertexLayoutDesc layoutDesc;
    layoutDesc.add(0, cpr::VERTEX_FORMAT_FLOAT1, 0);
    // The layout is made against the first shader; every mode uses the same vertex program, so one
    // layout serves them all.
    return impl.vertexLayout.create(layoutDesc, &impl.shaders[0], &impl.vertexBuffer);
}

bool buildStates(GUIDrawImpl& impl)
{
    cpr::BlendStateDesc blend;
    blend.blendEnable = true;
    // Source times one plus destination times one minus source alpha: the premultiplied blending
    // that setBlend turns on.
    blend.srcColor = blend.srcAlpha = cpr::BLEND_ONE;
    blend.dstColor = blend.dstAlpha = cpr::BLEND_INV_SRC_ALPHA;
    cpr::DepthStencilStateDesc depth;
    depth.depthTest = false;
    depth.depthWrite = false;
    cpr::RasterStateDesc raster;
    // Scissor testing must be on for pushScissor's rectangles to clip anything.
    raster.scissorEnable = true;
    return impl.blendState.create(blend) && impl.depthStencilState.create(depth) && impl.rasterState.create(raster);
}

cpr::Rect scaled(const cpr::Rect& rect, int32_t ratio)
{
    return {rect.x * ratio, rect.y * ratio, rect.width * ratio, rect.height * ratio};
}

// Signed throughout: a rectangle partly left of or below the frame buffer
// keeps the part that overlaps.
cpr::Rect intersection(const cpr::Rect& a, const cpr::Rect& b)
{
    const int64_t x = std::max(a.x, b.x);
    const int64_t y = std::max(a.y, b.y);
    // Widened to 64 bits so x plus width cannot overflow int32, and a negative size from disjoint
    // rectangles is clamped to zero. For example, {-10, 0, 50, 20} with {0, 0, 100, 100} gives {0,
    // 0, 40, 20}.
    const int64_t right = std::min(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    const int64_t top = std::min(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    return {int32_t(x), int32_t(y), int32_t(std::max<int64_t>(right - x, 0)),
            int32_t(std::max<int64_t>(top - y, 0))};
}

// The 1 x 1 white skin that stands in for a missing one; made once and kept.
const SmartReference<TextureResource>& standInSkin()
{
    // Held through a pointer that is never deleted, so no static destructor frees the texture
    // after the device has gone.
    static const SmartReference<TextureResource>* sStandIn = [] {
        const SmartReference<Image> image = Image::create(ImageDesc(1, 1, cpr::PIXEL_FORMAT_BGRA8));
        if (image && image->getPlane(0, 0))
            std::memset(image->getPlane(0, 0)->data, 0xFF, 4);
        return new SmartReference<TextureResource>(TextureResource::create(GUIDraw::defaultTextureDesc(), image, 0));
    }();
    return *sStandIn;
}

// A skin image the device refused (memory), with the description it is
// made with: read and made again once there is room (RoomWait), so that
// the controls holding it do not draw without it for good.
struct WaitingSkin
{
    SmartReference<TextureResource> texture;
    cpr::TextureDesc desc;
    RoomWait wait;
};

// Kept until the process ends, as the device objects are.
std::vector<WaitingSkin>& waitingSkins()
{
    // Never deleted, so the queued entries outlive static destructors, as the device objects do.
    static std::vector<WaitingSkin>* sWaiting = new std::vector<WaitingSkin>();
    return *sWaiting;
}

SmartReference<TextureResource> waitFor(const std::string& path, const cpr::TextureDesc& desc, const RoomWait& wait)
{
    // An unmade resource for the path, returned to the caller at once; askWaitingSkins later
    // reloads into this same object, so whoever holds it sees the image appear.
    const SmartReference<TextureResource> texture = TextureResource::createUnmade(path.c_str());
    waitingSkins().push_back({texture, desc, wait});
    return texture;
}

// A skin stops waiting once made, or once it fails for another cause than
// memory (its file went).
void askWaitingSkins()
{
    std::vector<WaitingSkin>& waiting = waitingSkins();
    // Walks from the back so that erasing an entry does not skip the one after it.
    for (size_t i = waiting.size(); i-- > 0;) {
        WaitingSkin& skin = waiting[i];
        // Each pass asks through the skin's own RoomWait, which decides whether to retry now;
        // reload uses the description saved at the first attempt.
        skin.wait.ask([&skin] { return skin.texture->reload(skin.desc, 0); });
        if (!skin.wait.waiting())
            waiting.erase(waiting.begin() + ptrdiff_t(i));
    }
}

bool startsWithFolder(const std::string& path, const std::string& folder)
{
    // Requires a slash right after the folder, so "data/gui/control2/a.png" is not inside
    // "data/gui/control", and the bare folder is not a match either.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

} // namespace

bool GUIDraw::init()
{
    // Repeated calls report the first result without building again.
    if (sInitialized)
        return sMemory != nullptr;
    sInitialized = true;
    GUIDrawImpl* impl = new GUIDrawImpl();
    // Stops at the first build that fails; impl is then deleted, so sMemory stays null.
    if (!buildShaders(*impl) || !buildGeometry(*impl) || !buildStates(*impl)) {
        Log::error("GUIDraw::init failed");
        delete impl;
        return false;
    }
    sMemory = impl;
    return true;
}

void GUIDraw::setPixelRatio(int ratio)
{
    sMemory->pixelRatio = ratio;
}

int GUIDraw::getPixelRatio()
{
    return sMemory->pixelRatio;
}

void GUIDraw::beginScene()
{
    // Retries refused skins before anything is drawn, so an image made now appears in this redraw.
    askWaitingSkins();
    cpr::Render::pushBlendState(&sMemory->blendState);
    cpr::Render::pushDepthStencilState(&sMemory->depthStencilState);
    cpr::Render::pushRasterState(&sMemory->rasterState);
    cpr::Render::setVertexLayout(&sMemory->vertexLayout);
    // This whole-view scissor is not intersected and forms the stack's bottom level; endScene's
    // popScissor restores whatever scissor was set before beginScene.
    pushScissor(cpr::Render::getViewRect(), false);
}

void GUIDraw::endScene()
{
    // Pops the three states that beginScene pushed; the vertex layout stays set.
    cpr::Render::popBlendState();
    cpr::Render::popDepthStencilState();
    cpr::Render::popRasterState();
    popScissor();
}

void GUIDraw::pushScissor(const cpr::Rect& rect, bool intersect)
{
    GUIDrawImpl& impl = *sMemory;
    // The device scissor is read before it changes, so the saved value is in pixels and the
    // intersection is done in pixels.
    const cpr::Rect current = cpr::Render::getScissorRect();
    // Scaling comes before the intersection: at ratio 2, {10, 20, 30, 40} becomes {20, 40, 60,
    // 80}.
    cpr::Rect next = scaled(rect, impl.pixelRatio);
    if (intersect)
        next = intersection(next, current);
    // A refused push leaves the current scissor unchanged and only adds to the overflow count.
    if (impl.scissorCount >= sMaxScissors) {
        Log::error("GUIDraw::pushScissor overflow");
        ++impl.scissorOverflow;
        return;
    }
    impl.scissorStack[impl.scissorCount++] = current;
    cpr::Render::setScissorRect(next);
}

void GUIDraw::popScissor()
{
    GUIDrawImpl& impl = *sMemory;
    // Pops that answer refused pushes are used up here first and leave the scissor alone.
    if (impl.scissorOverflow > 0) {
        --impl.scissorOverflow;
        return;
    }
    // A pop with nothing saved does nothing.
    if (impl.scissorCount == 0)
        return;
    cpr::Render::setScissorRect(impl.scissorStack[--impl.scissorCount]);
}

void GUIDraw::pushScissorNone()
{
    // It is pushed like any other scissor, so it needs its own popScissor.
    pushScissor(cpr::Render::getViewRect(), false);
}

void GUIDraw::setBlend(bool enabled)
{
    cpr::Render::setBlendState(enabled ? &sMemory->blendState : nullptr);
}

void GUIDraw::begin(const cpr::Texture* texture, FillMode mode)
{
    GUIDrawImpl& impl = *sMemory;
    // begin does not flush, and end reads this mode, so quads still queued from an earlier batch
    // would be drawn with the shader, matrices and texture set here.
    impl.fillMode = mode;
    const int16_t* params = impl.params[mode];
    cpr::Render::setShader(&impl.shaders[mode]);
    // The matrices are read once per batch, so a change to the model matrix after begin does not
    // reach that batch's quads, including ones flushed early by rect.
    cpr::Render::setParam44f(params[PARAM_MODEL], cpr::Mat::getModel());
    cpr::Render::setParam44f(params[PARAM_VIEW_PROJECTION], cpr::Mat::getViewProjection());
    cpr::Render::setParamTex(params[PARAM_TEXTURE], texture ? texture : &impl.whiteTexture);
}

void GUIDraw::rect(const GUIRect& rect)
{
    GUIDrawImpl& impl = *sMemory;
    impl.rects[impl.rectCount++] = rect;
    // A full batch is drawn at once and its count reset; the shader, matrices and texture stay
    // bound, so the same batch carries on.
    if (impl.rectCount == sMaxRects)
        end();
}

void GUIDraw::end()
{
    GUIDrawImpl& impl = *sMemory;
    // An empty batch draws nothing.
    if (impl.rectCount == 0)
        return;
    // Uploads only the queued quads, eight float4 each, and draws six vertices per quad, so uRects
    // slots past the count are never read.
    cpr::Render::setParam4f(impl.params[impl.fillMode][PARAM_RECTS], &impl.rects[0].mCorners[0].x,
                            impl.rectCount * sFloat4PerRect);
    cpr::Render::draw(impl.rectCount * sVerticesPerRect);
    impl.rectCount = 0;
}

void GUIDraw::stretchedFrameRect(const GUIRect& frame, float textureWidth, float textureHeight, bool drawCentre)
{
    const float x0 = frame.getX0(), y0 = frame.getY0(), x1 = frame.getX1(), y1 = frame.getY1();
    // Each corner takes half the texture in each direction, at one texel per point. For a 16 x 16
    // texture over a 100 x 40 frame at (0, 0), a = b = 8: the corners are 8 x 8, the top and
    // bottom edges are 84 wide, and the side edges are 24 high.
    const float a = textureWidth * 0.5f, b = textureHeight * 0.5f;
    const float w = frame.getWidth(), h = frame.getHeight();
    // Position, size, texture origin and texture size of each slice; the
    // edges and the centre stretch the middle texel row or column.
    const float slices[9][8] = {
        {x0, y0, a, b, 0.0f, 0.0f, 0.5f, 0.5f},
        {x0, y1 - b, a, b, 0.0f, 0.5f, 0.5f, 0.5f},
        {x1 - a, y0, a, b, 0.5f, 0.0f, 0.5f, 0.5f},
        {x1 - a, y1 - b, a, b, 0.5f, 0.5f, 0.5f, 0.5f},
        {x0 + a, y0, w - 2 * a, b, 0.5f, 0.0f, 0.0f, 0.5f},
        {x0 + a, y1 - b, w - 2 * a, b, 0.5f, 0.5f, 0.0f, 0.5f},
        {x0, y0 + b, a, h - 2 * b, 0.0f, 0.5f, 0.5f, 0.0f},
        {x1 - a, y0 + b, a, h - 2 * b, 0.5f, 0.5f, 0.5f, 0.0f},
        {x0 + a, y0 + b, w - 2 * a, h - 2 * b, 0.5f, 0.5f, 0.0f, 0.0f},
    };
    // The centre is the last slice, so drawing eight leaves out only the centre.
    const int count = drawCentre ? 9 : 8;
    for (int i = 0; i < count; ++i) {
        const float* s = slices[i];
        GUIRect quad;
        quad.fromWidthHeightUV(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
        quad.setColors(frame);
        // rect may flush when the batch fills, so the slices can be split across two draw calls.
        rect(quad);
    }
}

float GUIDraw::skinWidth(const TextureResource& skin)
{
    return static_cast<float>(skin.getTexture().getDesc().width);
}

float GUIDraw::skinHeight(const TextureResource& skin)
{
    return static_cast<float>(skin.getTexture().getDesc().height);
}

void GUIDraw::skinFrame(const TextureResource& skin, const GUIRect& rect)
{
    // Each call begins and ends its own batch, so none may be called while another batch holds
    // queued quads.
    begin(&skin.getTexture(), FILL_TEXTURE);
    stretchedFrameRect(rect, skinWidth(skin), skinHeight(skin), true);
    end();
}

void GUIDraw::skinRect(const TextureResource& skin, const GUIRect& rect)
{
    begin(&skin.getTexture(), FILL_TEXTURE);
    GUIDraw::rect(rect);
    end();
}

cpr::TextureDesc GUIDraw::defaultTextureDesc()
{
    cpr::TextureDesc desc;
    desc.sRGB = true;
    // Point filtering keeps neighbouring texels from blending when the skin is scaled.
    desc.sampler.minifyFilter = cpr::FILTER_POINT;
    desc.sampler.magnifyFilter = cpr::FILTER_POINT;
    return desc;
}

SmartReference<TextureResource> GUIDraw::createTexture(const char* name, const cpr::TextureDesc& desc)
{
    const std::string skinPath = std::string(sTexPath) + "/" + name;
    const std::string builtInPath = builtInSkinPath(name);
    // The skin folder is tried first, then the built-in one.
    for (const std::string* path : {&skinPath, &builtInPath}) {
        SmartReference<TextureResource> texture;
        RoomWait wait;
        // ask returns true once create gives a texture, and the lambda keeps that texture for the
        // return.
        if (wait.ask([&] { return bool(texture = TextureResource::create(path->c_str(), desc, 0)); }))
            return texture;
        // A refusal for memory stops the search at this path: the unmade texture is queued for
        // retry instead of falling back to the built-in image.
        if (wait.waiting())
            return waitFor(*path, desc, wait);
        // When the skin folder is the built-in one, both paths are the same, so the path is tried
        // only once.
        if (builtInPath == skinPath)
            break;
    }
    Log::error("cannot load GUI skin %s", name);
    return standInSkin();
}

std::string GUIDraw::builtInSkinPath(const char* name)
{
    return std::string(sBuiltInSkinFolder) + "/" + name;
}

bool GUIDraw::isSkinMissing(const TextureResource* texture)
{
    return !texture || texture == standInSkin().get();
}

void GUIDraw::setTexturePath(const char* folder, bool reload)
{
    const std::string oldFolder = sTexPath;
    if (folder) {
        // strncpy writes no terminator when the folder has sMaxTexPath or more characters, so the
        // last byte is set here, and longer folders are cut to 255 characters.
        std::strncpy(sTexPath, folder, sMaxTexPath);
        sTexPath[sMaxTexPath] = 0;
    }
    if (!reload)
        return;
    // With a null folder the new folder equals the old one, so matching textures reload from their
    // own paths.
    const std::string newFolder = sTexPath;
    SmartReference<SmartReferenceObject> cursor;
    const char* key = nullptr;
    while (Resource* resource = Resource::iterate(cursor, &key)) {
        // Only texture resources are re-pointed; resources of any other type are skipped.
        if (resource->getType() != TextureResource::sType)
            continue;
        TextureResource* texture = static_cast<TextureResource*>(resource);
        const std::string& path = texture->getPath();
        if (startsWithFolder(path, oldFolder))
            texture->reload((newFolder + path.substr(oldFolder.size())).c_str());
    }
}

const char* GUIDraw::getTexturePath()
{
    return sTexPath;
}

} // namespace vesk
