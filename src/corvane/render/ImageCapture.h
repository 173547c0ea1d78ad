#pragma once

#include <cstdint>

#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"
#include "corvane/scene/view/DepthOfField.h"
#include "corvane/scene/view/PostEffect.h"
#include "corvane/scene/view/WatermarkRenderOptions.h"

namespace vesk {

class PostRender;
class Scene;
class SceneRender;

// Renders a scene off screen at any size and quality into an image in main
// memory, and writes such images to files. The view is rendered in l x l
// interleaved tiles no larger than the device allows: tile i sees the whole
// view at 1/l of the size, shifted by sub-pixel phase i, so screen-space
// post effects act on the whole frame in every tile. Each tile averages
// n x n jittered samples in 16-bit linear colour. The renderers are lent by
// the caller: their targets are left at tile size with the last sample's
// contents, and the viewport's next frame sizes them back. Main thread.
class ImageCapture
{
public:
    // The capture format numbers, indexing FormatNames.
    enum Format { FORMAT_JPEG, FORMAT_PNG, FORMAT_TGA, FORMAT_PSD, FORMAT_PSD16, FORMAT_COUNT };
    // The names of the formats, null-terminated.
    static const char* const FormatNames[FORMAT_COUNT + 1];
    // Tiles are never larger than this on a side, whatever the device takes.
    static constexpr uint32_t sMaxTileSize = 3072;

    // One capture. The caller's precondition is a scene and both renderers;
    // without them nothing is rendered and the capture is null.
    struct Params
    {
        Scene* mScene = nullptr;
        SceneRender* mSceneRender = nullptr;
        PostRender* mPostRender = nullptr;
        // Its view's width and height are the size of the picture asked for.
        SceneRenderOptions mOptions;
        PostEffect mPostEffect;
        DepthOfField mDepthOfField;
        // Drawn on every sample when enabled.
        WatermarkRenderOptions mWatermark;
        // The viewport guides, drawn into every sample before its post
        // effect, at their own size.
        bool mGuides = false;
        // True: 8-bit sRGB B, G, R, A; false: 16-bit sRGB R, G, B, A.
        bool mEightBit = true;
        // Each pixel averages n x n jittered samples; below 1 counts as 1.
        int mSampling = 1;
    };

    // How a picture of a size is cut: grid x grid interleaved tiles of
    // width x height each, which make a picture of (grid x width) by
    // (grid x height); where the grid does not divide the size, the tiles
    // are rounded up and the picture cropped at its right and top.
    struct Tiles
    {
        uint32_t grid;
        uint32_t width;
        uint32_t height;
    };
    // The tiling under a device whose textures take at most deviceMax a side.
    static Tiles computeTiles(uint32_t width, uint32_t height, uint32_t deviceMax);

    // The picture, or null: without a scene or renderer, for a size of 0,
    // when its memory or its tile target cannot be had (logged), and as soon
    // as a sample is drawn during which the device refused anything for
    // memory (sNoMemory, logged with the tile and the sample): such a
    // picture would lack a target, a program or draws. The first bloomCount
    // samples render their own bloom image; later ones reuse the last.
    static SmartReference<Image> captureImage(const Params& params, int bloomCount);
    static constexpr char sNoMemory[] = "out of memory, the capture is not made: the device refused part of it";
    // The picture with an alpha channel derived from two extra captures on
    // a black and on a white background, with a neutral post effect and no
    // backdrop; null when any of the three captures is null.
    static SmartReference<Image> captureImageWithTransparency(Params params);

    // The file extension of a format; empty outside the formats.
    static const char* getFileExtension(int format);
    // Writes the picture in the format to the path (JPEG, PNG and TGA take
    // their type from the path's extension); the PSD formats add the
    // transparency layer when asked. A file that was there stays whole when
    // the write fails. False for a null picture or path, an unknown format
    // or a failed write.
    static bool writeCapture(const SmartReference<Image>& image, int format, bool transparency, const char* path);

    // The conversions of the accumulated 16-bit linear value of a channel:
    // to an sRGB byte through the 2048-entry table, interpolated and
    // rounded to nearest, and to a 16-bit sRGB value.
    static uint8_t encodeByte(uint16_t linear);
    static uint16_t encodeWord(uint16_t linear);
};

} // namespace vesk
