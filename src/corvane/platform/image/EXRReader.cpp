#include "corvane/platform/image/EXRReader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfRgbaFile.h>

#include "corvane/platform/image/CodecImage.h"
#include "corvane/platform/image/EXRHeaderScan.h"
#include "corvane/platform/image/EXRStream.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/core/Log.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

// The library checks every header against these before it sizes any buffer
// from it: images no larger than ours may be, tiles whose RGBA pixels fit
// the shared limit. Set before every read, as the limit may change at run
// time (fuzzing lowers it).
void limitLibrary()
{
    const int side = static_cast<int>(ImageLimits::sMaxSide);
    const int tileSide =
        std::min(side, static_cast<int>(std::sqrt(double(ImageLimits::getMaxBytes() / sizeof(Imf::Rgba)))));
    Imf::Header::setMaxImageSize(side, side);
    Imf::Header::setMaxTileSize(tileSide, tileSide);
}

// A side of the data window; one that does not fit 32 bits becomes 0,
// which CodecImage refuses.
uint32_t sideOf(int min, int max)
{
    const int64_t side = int64_t(max) - min + 1;
    return side > 0 && side <= int64_t(UINT32_MAX) ? uint32_t(side) : 0;
}

SmartReference<Image> readPixels(Imf::RgbaInputFile& file, std::string& failure)
{
    const Imath::Box2i window = file.dataWindow();
    const uint32_t width = sideOf(window.min.x, window.max.x);
    SmartReference<Image> image =
        CodecImage::create(width, sideOf(window.min.y, window.max.y), cpr::PIXEL_FORMAT_RGBAF16, failure);
    if (!image)
        return {};
    Imf::Rgba* const pixels = reinterpret_cast<Imf::Rgba*>(image->planes[0].data);
    file.setFrameBuffer(Imf::ComputeBasePointer(pixels, window), 1, width);
    file.readPixels(window.min.y, window.max.y);
    // The library fills the buffer by y, top line first, in every line order.
    ImageEditor::flipVertical(image);
    return image;
}

// Every error the library raises ends here.
SmartReference<Image> readFile(EXRStream& in, std::string& failure)
{
    try {
        Imf::RgbaInputFile file(in, Imf::globalThreadCount());
        return readPixels(file, failure);
    } catch (const std::exception& error) {
        failure = error.what();
        return {};
    }
}

} // namespace

SmartReference<Image> EXRReader::read(Stream& stream)
{
    limitLibrary();
    EXRStream in(stream);
    std::string failure;
    SmartReference<Image> image;
    if (EXRHeaderScan::check(stream, failure))
        image = readFile(in, failure);
    // The file's own name where there is one; the adapter's name says nothing.
    if (!image)
        Log::error("cannot read EXR image %s (%s)", stream.getPath() ? stream.getPath() : in.fileName(),
                   failure.c_str());
    return image;
}

} // namespace vesk
