#include "corvane/platform/image/TIFFCodec.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <tiffio.h>

#include "corvane/platform/core/HalfFloat.h"
#include "corvane/platform/image/CodecImage.h"
#include "corvane/platform/image/ImageLimits.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

// What libtiff's callbacks reach: the stream, where the file starts in it
// (offsets in a TIFF count from its first byte) and the first error.
struct TIFFSource
{
    Stream& stream;
    int64_t start;
    std::string& failure;
};

TIFFSource& sourceOf(thandle_t handle)
{
    return *static_cast<TIFFSource*>(handle);
}

tmsize_t readSource(thandle_t handle, void* buffer, tmsize_t size)
{
    return static_cast<tmsize_t>(sourceOf(handle).stream.read(buffer, size));
}

// The file is only read, but libtiff wants a writer all the same.
tmsize_t refuseWrite(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t seekSource(thandle_t handle, toff_t offset, int whence)
{
    TIFFSource& source = sourceOf(handle);
    const int64_t base = whence == SEEK_SET   ? source.start
                         : whence == SEEK_CUR ? source.stream.getPosition()
                                              : source.stream.length();
    int64_t position = 0;
    if (offset > uint64_t(INT64_MAX) ||
        __builtin_add_overflow(base, static_cast<int64_t>(offset), &position) || position < source.start ||
        !source.stream.setPosition(position))
        return static_cast<toff_t>(-1);
    return static_cast<toff_t>(position - source.start);
}

// The stream stays the caller's.
int keepSource(thandle_t)
{
    return 0;
}

toff_t sizeOfSource(thandle_t handle)
{
    const TIFFSource& source = sourceOf(handle);
    return static_cast<toff_t>(source.stream.length() - source.start);
}

// The first error is the one worth reporting; warnings (unknown tags and
// the like) are not reported at all.
int recordError(TIFF*, void* user, const char* module, const char* format, va_list arguments)
{
    std::string& failure = static_cast<TIFFSource*>(user)->failure;
    if (failure.empty()) {
        char message[256];
        std::vsnprintf(message, sizeof message, format, arguments);
        failure = std::string(module ? module : "libtiff") + ": " + message;
    }
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

TIFF* openSource(TIFFSource& source)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    // No single buffer of the library may be larger than the largest image.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(ImageLimits::getMaxBytes()));
    TIFFOpenOptionsSetErrorHandlerExtR(options, recordError, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, nullptr);
    // "m": no memory mapping, the stream is all there is.
    TIFF* tiff = TIFFClientOpenExt("vesk_tiff", "rm", &source, readSource, refuseWrite, seekSource, keepSource,
                                   sizeOfSource, nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

// libtiff's packed pixels (red in the low byte) to B, G, R, A bytes in place.
void packedToBGRA(uint8_t* pixels, uint64_t count)
{
    for (uint8_t* pixel = pixels; count > 0; --count, pixel += 4) {
        uint32_t packed;
        std::memcpy(&packed, pixel, 4);
        pixel[0] = static_cast<uint8_t>(TIFFGetB(packed));
        pixel[1] = static_cast<uint8_t>(TIFFGetG(packed));
        pixel[2] = static_cast<uint8_t>(TIFFGetR(packed));
        pixel[3] = static_cast<uint8_t>(TIFFGetA(packed));
    }
}

// How float samples lie in a pixel: 16 or 32 bits each, grey or RGB,
// perhaps followed by alpha (further samples are skipped).
struct FloatLayout
{
    uint16_t bits = 0;
    uint16_t samples = 0;
    bool colour = false;
    bool alpha = false;
    // Straight alpha, which the image holds premultiplied like every other
    // reader's.
    bool straightAlpha = false;
};

float sampleAt(const uint8_t* pixel, uint32_t index, uint16_t bits)
{
    if (bits == 16) {
        uint16_t half;
        std::memcpy(&half, pixel + index * 2, 2);
        return HalfFloat::fromHalf(half);
    }
    float value;
    std::memcpy(&value, pixel + index * 4, 4);
    return value;
}

// One run of file pixels (in the host's byte order, as libtiff delivers
// them) to R, G, B, A floats.
void convertFloatRow(const uint8_t* in, float* out, uint32_t count, const FloatLayout& layout)
{
    const uint32_t pixelBytes = uint32_t(layout.samples) * layout.bits / 8;
    const uint32_t alphaIndex = layout.colour ? 3 : 1;
    for (uint32_t x = 0; x < count; ++x, in += pixelBytes, out += 4) {
        const float alpha = layout.alpha ? sampleAt(in, alphaIndex, layout.bits) : 1.0f;
        const float scale = layout.straightAlpha ? alpha : 1.0f;
        for (uint32_t c = 0; c < 3; ++c)
            out[c] = sampleAt(in, layout.colour ? c : 0, layout.bits) * scale;
        out[3] = alpha;
    }
}

bool readFloatLayout(TIFF* tiff, FloatLayout& layout, std::string& failure)
{
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    layout.colour = photometric == PHOTOMETRIC_RGB;
    const uint16_t colourSamples = layout.colour ? 3 : 1;
    if ((layout.bits != 16 && layout.bits != 32) || planar != PLANARCONFIG_CONTIG ||
        (photometric != PHOTOMETRIC_RGB && photometric != PHOTOMETRIC_MINISBLACK) ||
        layout.samples < colourSamples) {
        failure = "float samples of this layout are not supported";
        return false;
    }
    layout.alpha = layout.samples > colourSamples && extraCount > 0 && extra &&
                   (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
    layout.straightAlpha = layout.alpha && extra[0] == EXTRASAMPLE_UNASSALPHA;
    return true;
}

// The file's rows go top first; the image's bottom first.
float* imageRow(const Image::Plane& plane, uint32_t fileRow)
{
    return reinterpret_cast<float*>(plane.data) + uint64_t(plane.height - 1 - fileRow) * plane.width * 4;
}

bool readFloatStrips(TIFF* tiff, const Image::Plane& plane, const FloatLayout& layout, std::string& failure)
{
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[TIFFScanlineSize64(tiff)]);
    if (!row) {
        failure = "out of memory";
        return false;
    }
    for (uint32_t y = 0; y < plane.height; ++y) {
        if (TIFFReadScanline(tiff, row.get(), y, 0) < 0)
            return false;
        convertFloatRow(row.get(), imageRow(plane, y), plane.width, layout);
    }
    return true;
}

bool readFloatTiles(TIFF* tiff, const Image::Plane& plane, const FloatLayout& layout, std::string& failure)
{
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileBytes = TIFFTileSize(tiff);
    std::unique_ptr<uint8_t[]> tile(tileBytes > 0 ? new (std::nothrow) uint8_t[tileBytes] : nullptr);
    if (!tile || tileWidth == 0 || tileHeight == 0) {
        failure = "cannot read the tiles";
        return false;
    }
    const uint64_t tileRowBytes = uint64_t(tileWidth) * layout.samples * layout.bits / 8;
    for (uint32_t top = 0; top < plane.height; top += tileHeight) {
        for (uint32_t left = 0; left < plane.width; left += tileWidth) {
            if (TIFFReadTile(tiff, tile.get(), left, top, 0, 0) < 0)
                return false;
            // Tiles at the right and bottom edges reach past the image.
            const uint32_t columns = std::min(tileWidth, plane.width - left);
            const uint32_t rows = std::min(tileHeight, plane.height - top);
            for (uint32_t y = 0; y < rows; ++y)
                convertFloatRow(tile.get() + y * tileRowBytes, imageRow(plane, top + y) + uint64_t(left) * 4, columns,
                                layout);
        }
    }
    return true;
}

// The most sample bytes a strip or tile decodes to per byte stored: one
// uncompressed; PackBits makes at most 128 from 2; the other codecs are
// given a bound that real images stay within (deflate's own is 1032).
ImageLimits::Expansion sampleExpansion(TIFF* tiff)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_NONE)
        return {1, 1};
    if (compression == COMPRESSION_PACKBITS)
        return {128, 2};
    return {4096, 1};
}

// Whether the sample bytes of every strip or tile (many samples per pixel
// make them far more than the image) can come from the file's bytes, and
// one strip's or tile's buffer stays within the image limit, before any of
// them is allocated.
bool samplesFillable(TIFF* tiff, uint32_t height, int64_t fileBytes, std::string& failure)
{
    const bool tiled = TIFFIsTiled(tiff);
    const uint64_t unitBytes = tiled ? uint64_t(TIFFTileSize64(tiff)) : uint64_t(TIFFScanlineSize64(tiff));
    const uint64_t units = tiled ? TIFFNumberOfTiles(tiff) : height;
    uint64_t sampleBytes = 0;
    if (unitBytes == 0 || unitBytes > ImageLimits::getMaxBytes() ||
        __builtin_mul_overflow(unitBytes, units, &sampleBytes) ||
        !ImageLimits::canFill(sampleBytes, fileBytes, sampleExpansion(tiff))) {
        failure = "the samples need more data than the file holds";
        return false;
    }
    return true;
}

// Float samples, which the RGBA interface refuses, read through the strip or
// tile interface into a float image.
SmartReference<Image> readFloat(TIFF* tiff, uint32_t width, uint32_t height, int64_t fileBytes, std::string& failure)
{
    FloatLayout layout;
    if (!readFloatLayout(tiff, layout, failure) || !samplesFillable(tiff, height, fileBytes, failure))
        return {};
    SmartReference<Image> image = CodecImage::create(width, height, cpr::PIXEL_FORMAT_RGBAF32, failure);
    if (!image)
        return {};
    const Image::Plane& plane = image->planes[0];
    const bool read = TIFFIsTiled(tiff) ? readFloatTiles(tiff, plane, layout, failure)
                                        : readFloatStrips(tiff, plane, layout, failure);
    if (!read) {
        if (failure.empty())
            failure = "cannot read the samples";
        return {};
    }
    return image;
}

bool hasFloatSamples(TIFF* tiff)
{
    uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    return format == SAMPLEFORMAT_IEEEFP;
}

struct TIFFCloser
{
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

} // namespace

SmartReference<Image> TIFFCodec::read(Stream& stream, std::string& failure)
{
    failure.clear();
    TIFFSource source{stream, stream.getPosition(), failure};
    const std::unique_ptr<TIFF, TIFFCloser> tiff(openSource(source));
    uint32_t width = 0;
    uint32_t height = 0;
    if (!tiff || !TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height)) {
        if (failure.empty())
            failure = "no image in the file";
        return {};
    }
    if (hasFloatSamples(tiff.get()))
        return readFloat(tiff.get(), width, height, stream.length() - source.start, failure);
    SmartReference<Image> image = CodecImage::create(width, height, cpr::PIXEL_FORMAT_BGRA8, failure);
    if (!image)
        return {};
    Image::Plane& plane = image->planes[0];
    // The library premultiplies straight alpha itself.
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, reinterpret_cast<uint32_t*>(plane.data),
                                   ORIENTATION_BOTLEFT, 1)) {
        if (failure.empty())
            failure = "cannot convert the pixels";
        return {};
    }
    packedToBGRA(plane.data, uint64_t(width) * height);
    return image;
}

} // namespace vesk
