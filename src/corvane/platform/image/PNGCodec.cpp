#include "corvane/platform/image/PNGCodec.h"

#include <emmintrin.h>
#include <png.h>

#include "corvane/platform/image/CodecImage.h"
#include "corvane/platform/core/StreamStdioFile.h"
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

// Two pixels widened to 16-bit lanes: each colour lane times its pixel's
// alpha over 255, rounded as CodecImage::multiplyBytes rounds; the alpha
// lanes (alphaLanes) kept as they are.
__m128i premultiplyLanes(__m128i lanes, __m128i alphaLanes)
{
    const __m128i alpha =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m128i product = _mm_add_epi16(_mm_mullo_epi16(lanes, alpha), _mm_set1_epi16(128));
    product = _mm_srli_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), 8);
    return _mm_or_si128(_mm_andnot_si128(alphaLanes, product), _mm_and_si128(alphaLanes, lanes));
}

// Colour times alpha over 255, rounded, for count BGRA8 pixels: four at a
// time, the rest one by one. A separate pass over the decoded picture, so
// it has to be cheap beside the decoding itself.
void premultiply(uint8_t* pixels, uint64_t count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    uint8_t* pixel = pixels;
    for (; count >= 4; count -= 4, pixel += 16) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
        const __m128i low = premultiplyLanes(_mm_unpacklo_epi8(four, zero), alphaLanes);
        const __m128i high = premultiplyLanes(_mm_unpackhi_epi8(four, zero), alphaLanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), _mm_packus_epi16(low, high));
    }
    for (; count > 0; --count, pixel += 4) {
        for (int c = 0; c < 3; ++c)
            pixel[c] = CodecImage::multiplyBytes(pixel[c], pixel[3]);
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
