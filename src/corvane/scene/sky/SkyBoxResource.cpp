/*
 * Loads, builds, saves and draws an image-based sky: a reflection cube with mip levels, an
 * optional separate background cube, and a spherical light encoding with a diffuse copy derived
 * from it. A sky comes either from a serialized stream, as a "CVSky" field block followed by raw
 * DDS blocks for each image, or from a single image cut or projected into a cube. setImages is
 * where the images are replaced; it drops the textures they made stale and asks mTexturesWait to
 * run makeTextures, which packs half floats into an 11-11-10 format when the device can sample it.
 * drawBackground fills the view with one of three backdrop programs, and applyContrast rewrites
 * pixels in place, then rebuilds the textures and light.
 */
#include "corvane/scene/sky/SkyBoxResource.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "corvane/material/frame/BrightnessBound.h"
#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/ReadRawBlock.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/StartupTimes.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/core/WriteRawBlock.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/image/ImageSampler.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

// The sky block holds the scalar fields and the two flags; the image blocks, when the flags are
// set, follow it in the stream in this order, reflection first.
constexpr Serializer::FieldLabel sSkyBlock = Serializer::makeLabel("CVSky");
constexpr Serializer::FieldLabel sBrightField = Serializer::makeLabel("bright");
constexpr Serializer::FieldLabel sBackgroundBrightField = Serializer::makeLabel("bgbright");
constexpr Serializer::FieldLabel sSphereField = Serializer::makeLabel("sphere");
constexpr Serializer::FieldLabel sHasReflectionField = Serializer::makeLabel("hasrefl");
constexpr Serializer::FieldLabel sHasBackgroundField = Serializer::makeLabel("hasbg");
constexpr Serializer::FieldLabel sReflectionBlock = Serializer::makeLabel("ReflImg");
constexpr Serializer::FieldLabel sBackgroundBlock = Serializer::makeLabel("BackImg");

constexpr int sCubeFaces = 6;
// Each spherical coefficient is four floats; the sphere field is read and written as one
// contiguous run of this many floats starting at mCoefficients[0][0].
constexpr uint32_t sCoefficientFloats = SphereEncoding::sCoefficientCount * 4;

const char sBackdropVertexStage[] = "data/shader/sky/sky.vert";

// The uniforms of every backdrop program, in lookup order.
enum BackdropParam {
    // Indices into sBackdropParams and into each program's parameter list, so the enum order and
    // the name order must match.
    PARAM_LIGHT_MATRIX,
    PARAM_INVERSE_PROJECTION,
    PARAM_INVERSE_VIEW,
    PARAM_SKY_TEXTURE,
    PARAM_SKY_BRIGHTNESS,
    PARAM_SKY_COEFFICIENTS,
    PARAM_SAMPLE_KERNEL,
    PARAM_SAMPLE_LOD,
    PARAM_COUNT
};
constexpr const char* sBackdropParams[] = {"uLightMatrix",   "uInverseProjection", "uInverseView",  "tSkyTexture",
                                           "uSkyBrightness", "uSkyCoefficients",   "uSampleKernel", "uSampleLod"};

// Two triangles over the whole view, in clip space.
const float sQuadVertices[12] = {-1, -1, 1, -1, -1, 1, 1, 1, -1, 1, 1, -1};
// Six float2 vertices: (-1,-1), (1,-1), (-1,1) and (1,1), (-1,1), (1,-1).
constexpr uint32_t sQuadVertexCount = 6;

// The spiral of the blurred backdrop: 4.75 turns.
constexpr float sSpiralAngle = 29.84513f;
// The blur, in cube-face units, that one mip level's texel spans at the
// reflection cube's size.
constexpr float sLodPerBlur = 128.0f;

// Threshold and scale as the brightness slider allows them: a scale of 0
// would divide the undo step by nothing.
constexpr float sMinimumContrastScale = 0.0001f;

// Rec. 709 luminance.
float luminance(const float* rgb)
{
    // Weighted sum of linear red, green and blue; alpha is not read.
    return 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
}

// Scales red, green and blue so that the luminance goes from `from` to `to`.
void scaleLuminance(float* rgb, float from, float to)
{
    // A zero luminance cannot be divided by, so its pixel is multiplied by `to` instead of being
    // scaled proportionally.
    const float factor = from == 0.0f ? to : to / from;
    for (int c = 0; c < 3; ++c)
        rgb[c] *= factor;
}

// One pixel of the selective brightness: the previous pair undone, the new
// one applied. True when the pixel changed.
bool contrastPixel(float* rgba, float threshold, float scale, float oldThreshold, float oldScale)
{
    // The mapping above a threshold t is (L - t) * s + t, so undoing divides by the old scale.
    // Example: old pair (1, 2), new pair (1, 3), luminance 3: undone = (3 - 1) / 2 + 1 = 2, then
    // (2 - 1) * 3 + 1 = 4.
    const float original = luminance(rgba);
    float undone = original;
    bool changed = false;
    if (original > oldThreshold) {
        undone = (original - oldThreshold) / oldScale + oldThreshold;
        scaleLuminance(rgba, original, undone);
        changed = true;
    }
    // Uses the undone luminance, so a pixel the old pair never touched is judged by its own value
    // and one it lifted is judged by its value before lifting.
    if (undone > threshold) {
        scaleLuminance(rgba, undone, (undone - threshold) * scale + threshold);
        changed = true;
    }
    return changed;
}

bool isCube(const SmartReference<Image>& image)
{
    // Six faces is the only cube test; a null image is not a cube.
    return image && image->desc.faces == sCubeFaces;
}

// The cube of a source image in half floats: the image itself when it has
// six faces, else cut from a vertical or horizontal cross, else projected
// from a latitude-longitude panorama.
SmartReference<Image> makeCube(const SmartReference<Image>& image)
{
    if (isCube(image))
        return image;
    // The sides are widened to 64 bits before multiplying. Example: 768 x 1024 gives 768 * 4 ==
    // 1024 * 3, a vertical cross; 1024 x 768 gives a horizontal cross; 2048 x 1024 matches neither
    // and is treated as a panorama.
    const uint64_t width = image->desc.width, height = image->desc.height;
    if (width * 4 == height * 3)
        return ImageEditor::convertCrossToCubeMap(image, true, cpr::PIXEL_FORMAT_RGBAF16);
    if (width * 3 == height * 4)
        return ImageEditor::convertCrossToCubeMap(image, false, cpr::PIXEL_FORMAT_RGBAF16);
    return ImageEditor::convertPanoramaToCubeMap(image, cpr::PIXEL_FORMAT_RGBAF16, false);
}

// Sources stored in display values; float sources are linear already.
bool isDisplayEncoded(uint8_t format)
{
    // Only these two formats are converted from display values to linear after the cube is made;
    // every other format is left as it is.
    return format == cpr::PIXEL_FORMAT_BGRA8 || format == cpr::PIXEL_FORMAT_RGBA16;
}

// A texture of the image; the defaults are those of the default sampler.
SmartReference<TextureResource> makeTexture(const SmartReference<Image>& image, uint8_t anisotropy = 1,
                                            float lodBias = 0.0f, float lodMax = FLT_MAX)
{
    cpr::TextureDesc desc;
    desc.sampler.anisotropy = anisotropy;
    desc.sampler.lodBias = lodBias;
    desc.sampler.lodMax = lodMax;
    return TextureResource::create(desc, image, 0);
}

// The DDS image of a raw block, read from exactly the block's bytes so that
// a header claiming more cannot read into the blocks after it; the stream
// is left after the block. An image that is not a six-face cube cannot be
// sampled as one: it is dropped.
SmartReference<Image> readImageBlock(Serializer& in, Serializer::FieldLabel label)
{
    // A missing block yields an empty image without reading; a short read of the block's bytes
    // yields an empty image as well.
    const ReadRawBlock block(label, in);
    if (!block.found)
        return {};
    std::vector<uint8_t> bytes;
    bytes.resize(block.dataSize);
    if (in.getStream().read(bytes.data(), int64_t(block.dataSize)) != int64_t(block.dataSize))
        return {};
    MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
    SmartReference<Image> image = ImageLoader::readStreamDDS(stream);
    if (image && !isCube(image)) {
        Log::error("sky image is not a cube map");
        return {};
    }
    return image;
}

bool writeImageBlock(Serializer& out, Serializer::FieldLabel label, const SmartReference<Image>& image)
{
    // The block is committed even when the DDS write failed, and the result is true only when both
    // succeeded.
    WriteRawBlock block(label, out);
    const bool written = ImageLoader::writeStreamDDS(image, out.getStream());
    return block.commit() && written;
}

} // namespace

const ShaderProgramDesc SkyBoxResource::sBackdropPrograms[sBackdropProgramCount] = {
    ShaderProgramDesc::make<PARAM_COUNT>(sBackdropVertexStage, "data/shader/sky/sky.frag", sBackdropParams),
    ShaderProgramDesc::make<PARAM_COUNT>(sBackdropVertexStage, "data/shader/sky/skyFiltered.frag", sBackdropParams),
    ShaderProgramDesc::make<PARAM_COUNT>(sBackdropVertexStage, "data/shader/sky/skySH.frag", sBackdropParams),
};

SkyBoxResource::SkyBoxResource()
{
    // Builds the programs, the quad request and the depth state for drawing; no images or textures
    // exist yet.
    createBackdrop();
}

SkyBoxResource::~SkyBoxResource() = default;

void SkyBoxResource::createBackdrop()
{
    for (int program = 0; program < sBackdropProgramCount; ++program)
        mBackdropPrograms[program].build(sBackdropPrograms[program]);
    // The quad's layout is bound to a built program's shader, so it may not be ready now;
    // makeMissing asks again while the layout is not created.
    mQuadWait.ask([this] { return createQuad(); });
    cpr::DepthStencilStateDesc depth;
    // Depth writes are off so the full-view quad leaves the depth buffer as the scene's geometry
    // set it.
    depth.depthWrite = false;
    mBackdropDepthState.create(depth);
}

bool SkyBoxResource::createQuad()
{
    // Needs the sky program valid because the vertex layout is made against its shader; fails
    // while it is not.
    const ShaderProgram* quadProgram = backdropProgram(SkyRenderSettings::BACKDROP_SKY);
    if (!quadProgram)
        return false;
    cpr::BufferDesc buffer;
    buffer.data = sQuadVertices;
    buffer.size = sizeof(sQuadVertices);
    cpr::VertexLayoutDesc layout;
    layout.add(0, cpr::VERTEX_FORMAT_FLOAT2, 0);
    layout.computeStrides();
    return mQuadBuffer.create(buffer) && mQuadLayout.create(layout, &quadProgram->getShader(), &mQuadBuffer);
}

void SkyBoxResource::makeMissing()
{
    // Retries whichever of the quad and the textures is still missing; nothing is asked for when
    // both exist.
    if (!mQuadLayout.isCreated())
        mQuadWait.ask([this] { return createQuad(); });
    if (texturesMissing())
        mTexturesWait.ask([this] { return makeTextures(); });
}

const ShaderProgram* SkyBoxResource::backdropProgram(int mode) const
{
    // A mode at or below BACKDROP_COLOR has no program; the others index the table at mode - 1,
    // and a program that failed to build also gives null.
    if (mode <= SkyRenderSettings::BACKDROP_COLOR || mode >= SkyRenderSettings::BACKDROP_COUNT)
        return nullptr;
    const ShaderProgram& program = mBackdropPrograms[mode - 1];
    return program.valid() ? &program : nullptr;
}

SmartReference<SkyBoxResource> SkyBoxResource::create(const char* path)
{
    // A sky already loaded under this path is shared; nothing is read again.
    if (Resource* cached = Resource::get(path, sType))
        return static_cast<SkyBoxResource*>(cached);
    FileStream file(path, FileStream::OPEN_MODE_READ);
    bool whole = false;
    SmartReference<SkyBoxResource> sky;
    if (path && file.valid()) {
        Log::info("opening sky %s...", path);
        Serializer in(file);
        sky = read(in, whole);
    }
    // A file that opens but holds no whole sky would pass an empty one off
    // as the file's: it fails as one that does not open, and nothing is
    // cached under its path.
    if (!whole) {
        Log::error("cannot open sky %s", path ? path : "");
        return {};
    }
    // Stored only after a whole read, so a later create of the same path finds this sky.
    Resource::store(sky.get(), path);
    return sky;
}

SmartReference<Image> SkyBoxResource::readReflectionImage(const char* path, float& brightness)
{
    // Brightness is 1 unless the sky block holds a finite value; only the flag and the reflection
    // block are read, never the background or sphere field.
    brightness = 1.0f;
    FileStream file(path, FileStream::OPEN_MODE_READ);
    if (!path || !file.valid())
        return {};
    Serializer in(file);
    bool hasReflection = false;
    {
        // The braces end the block reader before the reflection block, which follows the sky block
        // in the stream, is read.
        ReadBlock block(sSkyBlock, in);
        block.readFinite(sBrightField, &brightness, 1);
        block.read(sHasReflectionField, &hasReflection, 1);
    }
    return hasReflection ? readImageBlock(in, sReflectionBlock) : SmartReference<Image>();
}

SmartReference<SkyBoxResource> SkyBoxResource::create(Serializer& in)
{
    // The whole flag is dropped: a partial sky is returned, with whatever fields and images could
    // be read.
    bool whole = false;
    return read(in, whole);
}

SmartReference<SkyBoxResource> SkyBoxResource::read(Serializer& in, bool& whole)
{
    // Times the read for the startup report for as long as this scope lasts.
    const StartupTimes::SkyScope startup;
    SmartReference<SkyBoxResource> sky = new SkyBoxResource();
    bool hasReflection = false, hasBackground = false;
    {
        ReadBlock block(sSkyBlock, in);
        whole = block.found();
        block.readFinite(sBrightField, &sky->mBrightness, 1);
        block.readFinite(sBackgroundBrightField, &sky->mBackgroundBrightness, 1);
        // Light that is not a number lights nothing: such a sky is as
        // damaged as one cut short.
        float* const light = &sky->mSphereEncoding.mCoefficients[0][0];
        // Damaged only when the field has its full size but holds a value that is not finite; a
        // missing or differently sized field does not clear whole.
        const bool lightNotFinite = !block.readFinite(sSphereField, light, sCoefficientFloats) &&
                                    block.getFieldSize(sSphereField) == int64_t{sCoefficientFloats * sizeof(float)};
        whole = whole && !lightNotFinite;
        block.read(sHasReflectionField, &hasReflection, 1);
        block.read(sHasBackgroundField, &hasBackground, 1);
    }
    // The diffuse copy is rebuilt from whatever light was read, so it always matches the stored
    // encoding.
    sky->mDiffuseEncoding = sky->mSphereEncoding;
    sky->mDiffuseEncoding.diffuseConvolution();
    SmartReference<Image> reflection, background;
    if (hasReflection) {
        reflection = readImageBlock(in, sReflectionBlock);
        // A flagged image that is missing, unreadable or not a cube makes the sky not whole.
        whole = whole && reflection;
    }
    if (hasBackground) {
        background = readImageBlock(in, sBackgroundBlock);
        whole = whole && background;
    }
    // When no background was stored, setImages uses the reflection as the background, matching how
    // write omits a background that is the reflection.
    sky->setImages(reflection, background);
    return sky;
}

SmartReference<SkyBoxResource> SkyBoxResource::createFromImage(const char* path)
{
    SmartReference<Image> image = ImageLoader::readFile(path);
    if (!image)
        return {};
    return createFromImage(image);
}

SmartReference<SkyBoxResource> SkyBoxResource::createFromImage(SmartReference<Image> image)
{
    // The sampler test rejects pixel formats the editing code cannot read, before any conversion
    // is tried.
    if (!image || !ImageSampler(image, false, 0, 0).isUsable()) {
        Log::error("cannot use this texture format for sky box manipulation");
        return {};
    }
    SmartReference<SkyBoxResource> sky = new SkyBoxResource();
    SmartReference<Image> cube = makeCube(image);
    if (!cube)
        return {};
    // A failed conversion keeps the cube in its own format.
    if (cube->desc.format != cpr::PIXEL_FORMAT_RGBAF16)
        if (SmartReference<Image> converted = ImageEditor::convertPixelFormat(cube, cpr::PIXEL_FORMAT_RGBAF16))
            cube = converted;
    // Tests the source's format, not the cube's, since the cube is already half float by now.
    if (isDisplayEncoded(image->desc.format))
        ImageEditor::sRGBToLinear(cube);
    SmartReference<Image> reflection = cube;
    // Only the reflection is resized to sReflectionSize; the background keeps the cube's full
    // resolution, and a failed resize keeps the cube.
    if (cube->desc.width != sReflectionSize || cube->desc.height != sReflectionSize)
        if (SmartReference<Image> resized =
                ImageEditor::resize(cube, sReflectionSize, sReflectionSize, false, cpr::PIXEL_FORMAT_RGBAF16))
            reflection = resized;
    // Mip levels are generated when the count differs, and the edges are then blended across faces
    // so the filtered levels meet at the seams.
    if (reflection->desc.mipLevels != sReflectionLevels)
        ImageEditor::generateMipmaps(reflection, false);
    ImageEditor::meldCubeMapEdges(reflection, 1.0f, false);
    sky->setImages(reflection, cube);
    // The light encoding is taken from the reflection cube, so it needs setImages to have run
    // first.
    sky->computeSphereEncodings();
    return sky;
}

bool SkyBoxResource::write(const char* path) const
{
    FileReplacement file;
    if (!file.open(path))
        return false;
    Serializer out(file.getStream());
    // The replacement is committed with the result of the stream write.
    return file.commit(write(out));
}

bool SkyBoxResource::write(Serializer& out) const
{
    const bool hasReflection = bool(mReflectionImage);
    // A background that is the reflection itself is not written a second time; reading falls back
    // to the reflection when its flag is false.
    const bool hasBackground = mBackgroundImage && mBackgroundImage != mReflectionImage;
    WriteBlock block(sSkyBlock, out);
    block.write(sBrightField, &mBrightness, 1);
    block.write(sBackgroundBrightField, &mBackgroundBrightness, 1);
    block.write(sSphereField, &mSphereEncoding.mCoefficients[0][0], sCoefficientFloats);
    block.write(sHasReflectionField, &hasReflection, 1);
    block.write(sHasBackgroundField, &hasBackground, 1);
    bool written = block.commit();
    if (hasReflection)
        written = writeImageBlock(out, sReflectionBlock, mReflectionImage) && written;
    if (hasBackground)
        written = writeImageBlock(out, sBackgroundBlock, mBackgroundImage) && written;
    return written;
}

void SkyBoxResource::setImages(SmartReference<Image> reflection, SmartReference<Image> background)
{
    // The textures of the images before go first: made beside them, the
    // new ones would need twice the room.
    if (reflection) {
        // A null reflection keeps the current reflection image and its textures.
        mReflectionImage = reflection;
        mReflectionTexture = mReflectionTextureMirror = mReflectionTextureAniso = nullptr;
    }
    mBackgroundImage = background ? background : reflection;
    if (mBackgroundImage)
        mBackgroundTexture = nullptr;
    // The earlier request is reset so the rebuild sees the new images, then asked again.
    mTexturesWait.reset();
    mTexturesWait.ask([this] { return makeTextures(); });
}

bool SkyBoxResource::texturesMissing() const
{
    // The reflection needs all three sampler variants; the background needs one.
    return (mReflectionImage && (!mReflectionTexture || !mReflectionTextureMirror || !mReflectionTextureAniso)) ||
           (mBackgroundImage && !mBackgroundTexture);
}

bool SkyBoxResource::makeTextures()
{
    if (mReflectionImage && (!mReflectionTexture || !mReflectionTextureMirror || !mReflectionTextureAniso)) {
        // Packed once and shared by the three textures, which differ only in their sampling:
        // default, a mirror variant with anisotropy 4, a bias of -1 and at most level 4, and an
        // anisotropic one with 6 and up to level 16.
        const SmartReference<Image> packed = compressFloat(mReflectionImage);
        if (!mReflectionTexture)
            mReflectionTexture = makeTexture(packed);
        if (!mReflectionTextureMirror)
            mReflectionTextureMirror = makeTexture(packed, 4, -1.0f, 4.0f);
        if (!mReflectionTextureAniso)
            mReflectionTextureAniso = makeTexture(packed, 6, 0.0f, 16.0f);
    }
    // A background that is the reflection shares its texture instead of making a second one.
    if (mBackgroundImage == mReflectionImage)
        mBackgroundTexture = mReflectionTexture;
    else if (mBackgroundImage && !mBackgroundTexture)
        mBackgroundTexture = makeTexture(compressFloat(mBackgroundImage));
    return !texturesMissing();
}

void SkyBoxResource::computeSphereEncodings()
{
    // On failure the error is logged and the old light is kept, and the diffuse copy is still
    // rebuilt from it.
    if (!mSphereEncoding.loadCubeMap(mReflectionImage))
        Log::error("cannot create sphere light encoding");
    mDiffuseEncoding = mSphereEncoding;
    mDiffuseEncoding.diffuseConvolution();
}

uint32_t SkyBoxResource::packHalfPixel(const uint16_t rgb[3])
{
    // The halves' exponents carry over; the mantissas are cut to 6, 6 and 5
    // bits. The packed format has no sign: negative light is none.
    constexpr uint16_t sign = 0x8000;
    // A half is 1 sign, 5 exponent and 10 mantissa bits; shifting by 4 keeps 11 bits and by 5
    // keeps 10. Example: 1.0 is 0x3C00, which becomes 0x3C0. The sign is tested first because
    // shifted it would land in the next channel's bits.
    const uint32_t red = rgb[0] & sign ? 0 : rgb[0] >> 4;
    const uint32_t green = rgb[1] & sign ? 0 : rgb[1] >> 4;
    const uint32_t blue = rgb[2] & sign ? 0 : rgb[2] >> 5;
    // Red fills bits 0-10, green 11-21, blue 22-31; the fourth half of each source pixel is
    // dropped.
    return red | green << 11 | blue << 22;
}

SmartReference<Image> SkyBoxResource::compressFloat(SmartReference<Image> image) const
{
    const cpr::Context* context = cpr::Render::getContext();
    // Any unmet condition returns the image unchanged, so the caller always gets something to
    // upload.
    if (!image || image->desc.format != cpr::PIXEL_FORMAT_RGBAF16 || !context ||
        !context->formats[cpr::PIXEL_FORMAT_R11G11B10F].texture)
        return image;
    ImageDesc desc = image->desc;
    desc.format = cpr::PIXEL_FORMAT_R11G11B10F;
    SmartReference<Image> packed = Image::create(desc);
    // The plane loop assumes both images have the same faces and levels in the same order; a
    // differing level count falls back to the source.
    if (!packed || packed->desc.mipLevels != image->desc.mipLevels)
        return image;
    const unsigned planes = unsigned(image->desc.faces) * image->desc.mipLevels;
    for (unsigned p = 0; p < planes; ++p) {
        const Image::Plane& destination = packed->planes[p];
        // Counted on the packed plane, one word a pixel: the half-float
        // source holds twice the bytes for the same pixels.
        const uint64_t pixels = destination.size * 8 / 32;
        const uint16_t* source = reinterpret_cast<const uint16_t*>(image->planes[p].data);
        uint32_t* words = reinterpret_cast<uint32_t*>(destination.data);
        for (uint64_t i = 0; i < pixels; ++i)
            words[i] = packHalfPixel(source + i * 4);
    }
    return packed;
}

void SkyBoxResource::buildSampleKernel(float blur, float kernel[sKernelSize * 2], float& lod)
{
    for (int i = 0; i < sKernelSize; ++i) {
        // Samples run from the centre (t = 0) to the edge (t = 1); the square root spreads them
        // evenly over the disc's area rather than its radius.
        const float t = float(i) / float(sKernelSize - 1);
        const float radius = std::sqrt(t) * blur;
        const float angle = t * sSpiralAngle;
        kernel[i * 2] = radius * std::cos(angle);
        kernel[i * 2 + 1] = radius * std::sin(angle);
    }
    // The mip level whose texel matches the blur: log2(128 * blur + 1). Example: blur 0 gives
    // level 0, blur 0.5 gives log2(65), about 6.02.
    lod = std::log(sLodPerBlur * blur + 1.0f) / std::log(2.0f);
}

void SkyBoxResource::drawBackground(const SkyRenderSettings& settings)
{
    const int mode = settings.mMode;
    const ShaderProgram* program = backdropProgram(mode);
    if (!program || !mQuadLayout.isCreated())
        return;
    // Without images there is nothing to show but the ambient light.
    const SmartReference<TextureResource>& texture =
        mode == SkyRenderSettings::BACKDROP_BLURRED_SKY ? mReflectionTexture : mBackgroundTexture;
    // The ambient mode draws from the diffuse coefficients alone, so it runs even without a
    // texture.
    if (mode != SkyRenderSettings::BACKDROP_AMBIENT_SKY && !texture)
        return;
    program->bind();
    // The background brightness is combined with the sky's overall brightness before it reaches
    // the shader.
    setBackdropParams(*program, mode, BrightnessBound::scale(mBackgroundBrightness, mBrightness), settings);
    if (texture)
        cpr::Render::setParamTex(program->param(PARAM_SKY_TEXTURE), &texture->getTexture());
    // Depth writes are off only for this draw; the previous state is restored afterwards.
    cpr::Render::pushDepthStencilState(&mBackdropDepthState);
    cpr::Render::setVertexLayout(&mQuadLayout);
    cpr::Render::draw(sQuadVertexCount);
    cpr::Render::popDepthStencilState();
}

void SkyBoxResource::setBackdropParams(const ShaderProgram& program, int mode, float brightness,
                                       const SkyRenderSettings& settings)
{
    cpr::Render::setParam44f(program.param(PARAM_LIGHT_MATRIX), mLightMatrix.m);
    cpr::Render::setParam44f(program.param(PARAM_INVERSE_PROJECTION), cpr::Mat::getInverseProjection());
    cpr::Render::setParam44f(program.param(PARAM_INVERSE_VIEW), cpr::Mat::getInverseView());
    cpr::Render::setParam1f(program.param(PARAM_SKY_BRIGHTNESS), brightness);
    // The coefficients are scaled by the brightness in red, green and blue, with the fourth
    // component at 1.
    if (mode == SkyRenderSettings::BACKDROP_AMBIENT_SKY)
        cpr::Render::setParam4f(program.param(PARAM_SKY_COEFFICIENTS),
                                mDiffuseEncoding.getShaderParams(brightness, brightness, brightness, 1.0f),
                                SphereEncoding::sCoefficientCount);
    if (mode == SkyRenderSettings::BACKDROP_BLURRED_SKY) {
        float kernel[sKernelSize * 2];
        float lod = 0.0f;
        buildSampleKernel(settings.mBlur, kernel, lod);
        // Each four-float vector carries two kernel points, so the count passed is half the point
        // count.
        cpr::Render::setParam4f(program.param(PARAM_SAMPLE_KERNEL), kernel, sKernelSize / 2);
        cpr::Render::setParam1f(program.param(PARAM_SAMPLE_LOD), lod);
    }
}

void SkyBoxResource::applyContrast(float threshold, float scale, float oldThreshold, float oldScale)
{
    // An image shared by background and reflection is processed once; twice would apply the change
    // twice.
    applyContrast(mBackgroundImage, threshold, scale, oldThreshold, oldScale);
    if (mReflectionImage != mBackgroundImage)
        applyContrast(mReflectionImage, threshold, scale, oldThreshold, oldScale);
    // The pixels changed in place, so the textures and the light taken from them are stale and are
    // rebuilt.
    setImages(mReflectionImage, mBackgroundImage);
    computeSphereEncodings();
}

void SkyBoxResource::applyContrast(SmartReference<Image> image, float threshold, float scale, float oldThreshold,
                                   float oldScale) const
{
    // Both scales are clamped to the minimum before they are compared, so two scales below it
    // count as equal and change nothing.
    scale = std::fmax(scale, sMinimumContrastScale);
    oldScale = std::fmax(oldScale, sMinimumContrastScale);
    if (!image || (scale == oldScale && threshold == oldThreshold))
        return;
    for (unsigned face = 0; face < image->desc.faces; ++face) {
        for (unsigned level = 0; level < image->desc.mipLevels; ++level) {
            // Each face and mip level is rewritten separately, so existing mip levels are adjusted
            // rather than regenerated; a plane the sampler cannot use is skipped.
            const ImageSampler sampler(image, false, level, face);
            if (!sampler.isUsable())
                continue;
            for (uint32_t y = 0; y < sampler.height; ++y) {
                for (uint32_t x = 0; x < sampler.width; ++x) {
                    float rgba[4];
                    sampler.read(x, y, rgba);
                    // Only changed pixels are written back, leaving those below both thresholds
                    // untouched.
                    if (contrastPixel(rgba, threshold, scale, oldThreshold, oldScale))
                        sampler.write(x, y, rgba);
                }
            }
        }
    }
}

} // namespace vesk
