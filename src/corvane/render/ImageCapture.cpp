#include "corvane/render/ImageCapture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/FileReplacement.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/render/ViewRender.h"
#include "corvane/render/ViewRenderDesc.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/DriverGate.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/Texture.h"

namespace vesk {

const char* const ImageCapture::FormatNames[FORMAT_COUNT + 1] = {"JPEG", "PNG", "TGA", "PSD", "PSD (16-bit)",
                                                                  nullptr};

namespace {

const char* const sExtensions[ImageCapture::FORMAT_COUNT] = {"jpg", "png", "tga", "psd", "psd"};

// The texture every sample is presented into and read back from.
struct TileTarget
{
    cpr::Texture texture;
    cpr::FrameBuffer frameBuffer;

    bool create(uint32_t width, uint32_t height)
    {
        cpr::TextureDesc desc;
        desc.width = uint16_t(width);
        desc.height = uint16_t(height);
        desc.format = cpr::PIXEL_FORMAT_BGRA8;
        desc.renderTarget = true;
        desc.sRGB = true;
        return texture.create(desc, static_cast<const void*>(nullptr)) && frameBuffer.create(&texture, nullptr);
    }
};

// 16-bit sRGB of every 16-bit linear value: a 16-bit result converts up to
// 16384 x 16384 x 3 channels, far more than the table's entries.
const std::array<uint16_t, 65536>& wordTable()
{
    static const std::array<uint16_t, 65536> table = [] {
        std::array<uint16_t, 65536> made{};
        for (size_t v = 0; v < made.size(); ++v) {
            const float c = float(v) / 65535.0f;
            const float in[3] = {c, c, c};
            float out[3];
            ColorSpace::linearTosRGB(out, in);
            // Rounded: truncating would take white to 65534 through the float
            // power's last bit.
            made[v] = uint16_t(std::clamp(out[0] * 65535.0f + 0.5f, 0.0f, 65535.0f));
        }
        return made;
    }();
    return table;
}

uint32_t divideRoundingUp(uint32_t value, uint32_t divisor)
{
    return uint32_t((uint64_t(value) + divisor - 1) / divisor);
}

// How many of a tile's pixels along an axis land inside the picture's
// size, the tile's first on the picture's pixel `first`.
uint32_t pixelsInside(uint32_t size, uint32_t first, uint32_t grid)
{
    return first < size ? divideRoundingUp(size - first, grid) : 0;
}

// The tile's bytes (B, G, R, A) folded into the running mean of its pixels
// in the accumulation image (R, G, B linear in 16 bits, width x height),
// the tile's pixel (x, y) on the picture's (x l + i mod l, y l + i / l);
// pixels of the rounded-up tiles beyond the picture are dropped.
void accumulate(const uint8_t* tile, const ImageCapture::Tiles& tiles, uint32_t index, uint64_t sample,
                uint16_t* accumulation, uint32_t width, uint32_t height)
{
    const uint32_t weight = uint32_t(65536 / (sample + 1));
    const uint32_t keep = 65536 - weight;
    const auto& toLinear = ColorSpace::sLinearColorLUT16;
    const uint32_t column = index % tiles.grid, rows = pixelsInside(height, index / tiles.grid, tiles.grid);
    const uint32_t columns = pixelsInside(width, column, tiles.grid);
    for (uint32_t y = 0; y < rows; ++y) {
        const uint64_t row = uint64_t(y) * tiles.grid + index / tiles.grid;
        uint16_t* out = accumulation + (row * width + column) * 4;
        const uint8_t* in = tile + uint64_t(y) * tiles.width * 4;
        for (uint32_t x = 0; x < columns; ++x, in += 4, out += uint64_t(tiles.grid) * 4)
            for (int c = 0; c < 3; ++c)
                out[c] = uint16_t((out[c] * keep + weight * toLinear[in[2 - c]]) >> 16);
    }
}

// The tiles' view: the picture's frustum widened right and up to the
// rounded-up tiles at the same pixel scale, so that the pixels kept are
// where an untiled capture has them. The field of view grows with the
// height; the shift, in clip units of the padded picture, goes onto every
// sample's jitter.
struct PaddedFrame
{
    float fieldOfView;
    float shift[2];
};

PaddedFrame padFrame(const View& view, const ImageCapture::Tiles& tiles)
{
    const float padded[2] = {float(tiles.grid) * float(tiles.width), float(tiles.grid) * float(tiles.height)};
    const float asked[2] = {float(view.mWidth), float(view.mHeight)};
    const float halfAngle = 0.5f * view.mFieldOfView * MathUtil::sDegreesToRadians;
    PaddedFrame frame;
    frame.fieldOfView = 2.0f * std::atan(std::tan(halfAngle) * padded[1] / asked[1]) * MathUtil::sRadiansToDegrees;
    for (int axis = 0; axis < 2; ++axis)
        frame.shift[axis] = (padded[axis] - asked[axis]) / padded[axis];
    return frame;
}

// The 8-bit picture: B, G, R from the accumulated R, G, B, opaque.
void encodeBytes(const uint16_t* accumulation, uint64_t pixels, uint8_t* out)
{
    for (uint64_t p = 0; p < pixels; ++p, accumulation += 4, out += 4) {
        for (int c = 0; c < 3; ++c)
            out[2 - c] = ImageCapture::encodeByte(accumulation[c]);
        out[3] = 255;
    }
}

// The 16-bit picture in place, opaque.
void encodeWords(uint16_t* pixel, uint64_t pixels)
{
    const std::array<uint16_t, 65536>& table = wordTable();
    for (uint64_t p = 0; p < pixels; ++p, pixel += 4) {
        for (int c = 0; c < 3; ++c)
            pixel[c] = table[pixel[c]];
        pixel[3] = 65535;
    }
}

// The alpha of the picture from the black and the white capture: where the
// white background shows through, the white capture is brighter. A white
// capture darker than the black one (a negative contrast) counts as opaque.
template <typename T>
void writeAlpha(T* picture, const T* black, const T* white, uint64_t pixels, int64_t opaque)
{
    auto luminance = [](const T* pixel) { return (int64_t(pixel[0]) + 2 * int64_t(pixel[1]) + pixel[2]) >> 2; };
    for (uint64_t p = 0; p < pixels; ++p, picture += 4, black += 4, white += 4)
        picture[3] = T(opaque - std::clamp<int64_t>(luminance(white) - luminance(black), 0, opaque));
}

bool hasPixels(const SmartReference<Image>& image)
{
    return image && image->getPlane(0, 0) && image->getPlane(0, 0)->data;
}

// What the samples of a capture are read into and summed in (R, G, B, A
// linear in 16 bits at the picture's size), and the target they are
// presented into.
struct CaptureBuffers
{
    SmartReference<Image> accumulation;
    SmartReference<Image> tile;
    TileTarget target;

    // False, logged, when any cannot be had.
    bool create(const ImageCapture::Tiles& tiles, uint32_t width, uint32_t height)
    {
        accumulation = Image::create(ImageDesc(width, height, cpr::PIXEL_FORMAT_RGBA16));
        tile = Image::create(ImageDesc(tiles.width, tiles.height, cpr::PIXEL_FORMAT_BGRA8));
        if (!hasPixels(accumulation) || !hasPixels(tile)) {
            Log::error("failed to allocate screen capture image (may be too large to fit in memory)");
            return false;
        }
        if (!target.create(tiles.width, tiles.height)) {
            Log::error("cannot create a capture target of %u x %u pixels", tiles.width, tiles.height);
            return false;
        }
        return true;
    }
};

// The view every sample of the tiles renders: a tile's size in the padded
// frame, with depth where the depth of field needs it, and the scene's
// depth planes.
void setTileView(SceneRenderOptions& options, const ImageCapture::Tiles& tiles, const PaddedFrame& padded,
                 const ImageCapture::Params& params)
{
    options.mView.mWidth = tiles.width;
    options.mView.mHeight = tiles.height;
    options.mView.mFieldOfView = padded.fieldOfView;
    options.mView.mTileGrid = tiles.grid;
    options.mNeedsDepth = options.mNeedsDepth || params.mDepthOfField.mEnabled;
    params.mScene->findOptimalZPlanes(options.mView);
}

// The frame of every sample, presented into the tile target.
ViewRenderDesc sampleFrame(const ImageCapture::Params& params, const SceneRenderOptions& options,
                           const TileTarget& target, uint32_t grid)
{
    ViewRenderDesc frame;
    frame.mScene = params.mScene;
    frame.mSceneRender = params.mSceneRender;
    frame.mPostRender = params.mPostRender;
    frame.mOptions = &options;
    frame.mDepthOfField = &params.mDepthOfField;
    frame.mPostEffect = &params.mPostEffect;
    frame.mPost.mTarget = &target.frameBuffer;
    frame.mPost.mTileGrid = grid;
    frame.mGuides = params.mGuides;
    if (params.mWatermark.mEnabled)
        frame.mWatermark = &params.mWatermark;
    return frame;
}

// How often the device refused anything for memory so far, by its own
// check or by the driver's GL_OUT_OF_MEMORY: the capture's one reading of
// the device's refusals.
struct DeviceRefusals
{
    uint64_t checked;
    uint64_t driver;

    static DeviceRefusals now() { return {cpr::DriverGate::refusals(), cpr::DriverGate::runOuts("capture")}; }
    bool operator!=(const DeviceRefusals& other) const { return checked != other.checked || driver != other.driver; }
};

// Every sample of every tile rendered at its sub-pixel phase, read back and
// folded into the accumulation; the first bloomCount samples render their
// own bloom image. False, logged, at the first sample during which the
// device refused anything for memory: the renderers draw on without what
// was refused, so no later sample can mend the picture, and a large
// capture would spend minutes drawing what is thrown away.
bool renderSamples(const ImageCapture::Params& params, const ImageCapture::Tiles& tiles, const PaddedFrame& padded,
                   int bloomCount, SceneRenderOptions& options, ViewRenderDesc& frame, CaptureBuffers& buffers)
{
    const DeviceRefusals before = DeviceRefusals::now();
    const uint32_t width = params.mOptions.mView.mWidth, height = params.mOptions.mView.mHeight;
    const uint32_t n = uint32_t(std::max(params.mSampling, 1));
    const uint64_t samples = uint64_t(n) * n;
    int64_t bloomLeft = bloomCount;
    uint8_t* tileBytes = buffers.tile->getPlane(0, 0)->data;
    uint16_t* accumulated = reinterpret_cast<uint16_t*>(buffers.accumulation->getPlane(0, 0)->data);
    for (uint32_t i = 0; i < tiles.grid * tiles.grid; ++i) {
        frame.mPost.mTileIndex = i;
        for (uint64_t j = 0; j < samples; ++j, --bloomLeft) {
            options.mView.setSubPixelKernels(unsigned(j), n, i, tiles.grid);
            options.mView.mJitterX += padded.shift[0];
            options.mView.mJitterY += padded.shift[1];
            frame.mReuseBloom = bloomLeft <= 0;
            ViewRender::render(frame);
            cpr::Render::copyFrameBufferToMemory(tileBytes, cpr::Render::getFrameBufferRect(),
                                                 cpr::FRAME_BUFFER_COLOR0);
            cpr::Render::setFrameBuffer(nullptr);
            if (DeviceRefusals::now() != before) {
                Log::error("%s (tile %u of %u, sample %llu of %llu)", ImageCapture::sNoMemory, i + 1,
                           tiles.grid * tiles.grid, static_cast<unsigned long long>(j + 1),
                           static_cast<unsigned long long>(samples));
                return false;
            }
            accumulate(tileBytes, tiles, i, j, accumulated, width, height);
        }
    }
    return true;
}

// The picture from the accumulation: 16-bit sRGB in place, or 8-bit sRGB in
// the tile image when it has the picture's size (a single tile), else in a
// new one; null, logged, when that cannot be had.
SmartReference<Image> encodePicture(bool eightBit, uint32_t grid, CaptureBuffers& buffers)
{
    const ImageDesc& desc = buffers.accumulation->desc;
    const uint64_t pixels = uint64_t(desc.width) * desc.height;
    uint16_t* accumulated = reinterpret_cast<uint16_t*>(buffers.accumulation->getPlane(0, 0)->data);
    if (!eightBit) {
        encodeWords(accumulated, pixels);
        return buffers.accumulation;
    }
    if (grid > 1) {
        buffers.tile = Image::create(ImageDesc(desc.width, desc.height, cpr::PIXEL_FORMAT_BGRA8));
        if (!hasPixels(buffers.tile)) {
            Log::error("failed to allocate screen capture image (may be too large to fit in memory)");
            return nullptr;
        }
    }
    encodeBytes(accumulated, pixels, buffers.tile->getPlane(0, 0)->data);
    return buffers.tile;
}

} // namespace

ImageCapture::Tiles ImageCapture::computeTiles(uint32_t width, uint32_t height, uint32_t deviceMax)
{
    const uint32_t g = std::max(std::min(deviceMax, sMaxTileSize), 1u);
    const uint32_t grid = std::max({1u, divideRoundingUp(width, g), divideRoundingUp(height, g)});
    return {grid, divideRoundingUp(width, grid), divideRoundingUp(height, grid)};
}

SmartReference<Image> ImageCapture::captureImage(const Params& params, int bloomCount)
{
    if (!params.mScene || !params.mSceneRender || !params.mPostRender)
        return nullptr;
    const uint32_t width = params.mOptions.mView.mWidth, height = params.mOptions.mView.mHeight;
    const Tiles tiles = computeTiles(width, height, cpr::Render::getContext()->maxTextureSize);
    if (tiles.width == 0 || tiles.height == 0) {
        Log::error("cannot capture an image of %u x %u pixels", width, height);
        return nullptr;
    }
    CaptureBuffers buffers;
    if (!buffers.create(tiles, width, height))
        return nullptr;
    SceneRenderOptions options = params.mOptions;
    const PaddedFrame padded = padFrame(options.mView, tiles);
    setTileView(options, tiles, padded, params);
    ViewRenderDesc frame = sampleFrame(params, options, buffers.target, tiles.grid);
    if (!renderSamples(params, tiles, padded, bloomCount, options, frame, buffers))
        return nullptr;
    return encodePicture(params.mEightBit, tiles.grid, buffers);
}

SmartReference<Image> ImageCapture::captureImageWithTransparency(Params params)
{
    Params neutral = params;
    PostEffect& effect = neutral.mPostEffect;
    effect.mToneMap = 0;
    effect.mBrightness = vect(1.0f, 1.0f, 1.0f, 1.0f);
    effect.mBias = vect(1.0f, 1.0f, 1.0f, 0.5f);
    effect.mSaturation = vect(1.0f, 1.0f, 1.0f, 1.0f);
    effect.mSharpen = 0.0f;
    effect.mVignette = vect(0.0f, 0.0f, 0.0f, 0.0f);
    effect.mGrain = 0.0f;
    neutral.mOptions.mDrawSky = false;
    neutral.mOptions.mClearColor = vect(0.0f, 0.0f, 0.0f, 0.0f);
    const SmartReference<Image> black = captureImage(neutral, 1);
    if (!black)
        return nullptr;
    neutral.mOptions.mClearColor = vect(1.0f, 1.0f, 1.0f, 1.0f);
    // The black capture's bloom serves the white one.
    const SmartReference<Image> white = captureImage(neutral, 0);
    if (!white)
        return nullptr;
    params.mOptions.mClearColor = vect(0.0f, 0.0f, 0.0f, 0.0f);
    const SmartReference<Image> picture = captureImage(params, 1);
    if (!picture)
        return nullptr;

    const Image::Plane& plane = *picture->getPlane(0, 0);
    const uint64_t pixels = uint64_t(plane.width) * plane.height;
    if (params.mEightBit)
        writeAlpha(plane.data, black->getPlane(0, 0)->data, white->getPlane(0, 0)->data, pixels, 255);
    else
        writeAlpha(reinterpret_cast<uint16_t*>(plane.data),
                   reinterpret_cast<const uint16_t*>(black->getPlane(0, 0)->data),
                   reinterpret_cast<const uint16_t*>(white->getPlane(0, 0)->data), pixels, 65535);
    return picture;
}

const char* ImageCapture::getFileExtension(int format)
{
    return format >= 0 && format < FORMAT_COUNT ? sExtensions[format] : "";
}

bool ImageCapture::writeCapture(const SmartReference<Image>& image, int format, bool transparency, const char* path)
{
    if (!image || !path || format < 0 || format >= FORMAT_COUNT)
        return false;
    if (format != FORMAT_PSD && format != FORMAT_PSD16)
        return ImageLoader::writeFile(image, path);
    FileReplacement file;
    if (!file.open(path)) {
        Log::error("cannot write image %s", path);
        return false;
    }
    Log::info("writing image %s", path);
    const bool written = ImageLoader::writeStreamPSD(image, file.getStream(), transparency);
    const bool complete = file.commit(written);
    if (written && !complete)
        Log::error("cannot write image %s", path);
    return complete;
}

uint8_t ImageCapture::encodeByte(uint16_t linear)
{
    const auto& toByte = ColorSpace::sLinearColorLUT8;
    const unsigned h = linear >> 5, f = linear & 31;
    const unsigned a = toByte[h], b = h + 1 < toByte.size() ? toByte[h + 1] : a;
    const unsigned d = (b - a) * f;
    return uint8_t(a + (d >> 5) + ((d >> 4) & 1));
}

uint16_t ImageCapture::encodeWord(uint16_t linear)
{
    return wordTable()[linear];
}

} // namespace vesk
