#include "corvane/platform/PNGCodec.h"

#include <png.h>

#include "corvane/platform/CodecImage.h"
#include "corvane/platform/StreamStdioFile.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

// Frees what libpng holds for an image on every way out; finishing a read
// or a write frees it as well, and a second free does nothing.
struct PNGImage
{
    png_image image = {};

    PNGImage()
    {
        image.version = PNG_IMAGE_VERSION;
    }
    ~PNGImage()
    {
        png_image_free(&image);
    }
};

// Rows of the image's own layout handed to libpng bottom row first.
png_int_32 bottomUpStride(uint32_t width)
{
    return -static_cast<png_int_32>(width * 4);
}

// Colour times alpha over 255, rounded, for count BGRA8 pixels.
void premultiply(uint8_t* pixels, uint64_t count)
{
    for (uint8_t* pixel = pixels; count > 0; --count, pixel += 4) {
        const unsigned alpha = pixel[3];
        if (alpha == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            pixel[c] = CodecImage::multiplyBytes(pixel[c], alpha);
    }
}

} // namespace

SmartReference<Image> PNGCodec::read(Stream& stream, std::string& failure)
{
    StreamStdioFile file(stream, StreamStdioFile::MODE_READ);
    PNGImage png;
    if (!file.get()) {
        failure = "no stdio stream";
        return {};
    }
    if (!png_image_begin_read_from_stdio(&png.image, file.get())) {
        failure = png.image.message;
        return {};
    }
    // Beginning the read resets the flags.
    png.image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    const bool alpha = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.image.format = PNG_FORMAT_BGRA;
    SmartReference<Image> image =
        CodecImage::create(png.image.width, png.image.height, cpr::PIXEL_FORMAT_BGRA8, failure);
    if (!image)
        return {};
    Image::Plane& plane = image->planes[0];
    if (!png_image_finish_read(&png.image, nullptr, plane.data, bottomUpStride(plane.width), nullptr)) {
        failure = png.image.message;
        return {};
    }
    if (alpha)
        premultiply(plane.data, uint64_t(plane.width) * plane.height);
    return image;
}

bool PNGCodec::write(const Image& image, Stream& stream)
{
    const Image::Plane& plane = image.planes[0];
    // libpng takes the row stride as a signed 32-bit count.
    if (plane.width > INT32_MAX / 4)
        return false;
    PNGImage png;
    png.image.width = plane.width;
    png.image.height = plane.height;
    png.image.format = PNG_FORMAT_BGRA;
    StreamStdioFile file(stream, StreamStdioFile::MODE_WRITE);
    return file.get() &&
           png_image_write_to_stdio(&png.image, file.get(), 0, plane.data, bottomUpStride(plane.width), nullptr) &&
           file.close();
}

} // namespace vesk
