#include "corvane/platform/image/TIFFCodec.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include <tiffio.h>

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
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(ImageLimits::sMaxBytes));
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
