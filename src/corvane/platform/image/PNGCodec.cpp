#include "corvane/platform/image/PNGCodec.h"

#include <emmintrin.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>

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

// Colour times alpha over 255, rounded, for a row of count BGRA8 pixels,
// four at a time and the rest one by one. The row was just decoded, so it
// is still in the cache; a row whose every alpha is 255 stays as it is.
void premultiplyRow(uint8_t* pixels, uint32_t count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i alphaBytes = _mm_set1_epi32(int32_t(0xFF000000u));
    __m128i opaque = alphaBytes;
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
        opaque = _mm_and_si128(opaque, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * i)));
    for (; i < count; ++i)
        opaque = _mm_and_si128(opaque, _mm_set1_epi32(int32_t(uint32_t(pixels[4 * i + 3]) << 24)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(opaque, alphaBytes)) == 0xFFFF)
        return;
    uint8_t* pixel = pixels;
    for (i = 0; i + 4 <= count; i += 4, pixel += 16) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
        const __m128i low = premultiplyLanes(_mm_unpacklo_epi8(four, zero), alphaLanes);
        const __m128i high = premultiplyLanes(_mm_unpackhi_epi8(four, zero), alphaLanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), _mm_packus_epi16(low, high));
    }
    for (; i < count; ++i, pixel += 4) {
        for (int c = 0; c < 3; ++c)
            pixel[c] = CodecImage::multiplyBytes(pixel[c], pixel[3]);
    }
}

// libpng's read structures, freed on every way out, and the text of the
// error that ended a read (as long as libpng's simplified interface keeps).
struct PNGRead
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[64] = {};

    PNGRead()
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
        info = png ? png_create_info_struct(png) : nullptr;
    }
    ~PNGRead()
    {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    PNGRead(const PNGRead&) = delete;
    PNGRead& operator=(const PNGRead&) = delete;

    static void onError(png_structp png, png_const_charp text)
    {
        PNGRead* read = static_cast<PNGRead*>(png_get_error_ptr(png));
        std::snprintf(read->message, sizeof read->message, "%s", text);
        png_longjmp(png, 1);
    }
    static void onWarning(png_structp, png_const_charp) {}
};

// The header, and the transformations that turn any PNG into 8-bit BGRA
// rows, chosen as libpng's simplified reader chooses them for that format
// (16-bit files without gamma information count as sRGB, like 8-bit ones),
// so that the pixels are the same as it gives. False on a libpng error.
// Nothing here may own memory: an error leaves by longjmp.
bool beginRead(PNGRead& read, FILE* file, bool& alpha, int& passes)
{
    if (setjmp(png_jmpbuf(read.png)))
        return false;
    png_init_io(read.png, file);
    png_set_benign_errors(read.png, 1);
    png_read_info(read.png, read.info);
    const png_byte colourType = png_get_color_type(read.png, read.info);
    int transparent = 0;
    if (png_get_valid(read.png, read.info, PNG_INFO_tRNS))
        png_get_tRNS(read.png, read.info, nullptr, &transparent, nullptr);
    alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparent > 0;
    png_set_expand(read.png);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(read.png);
    png_set_alpha_mode_fixed(read.png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    if (png_get_bit_depth(read.png, read.info) == 16)
        png_set_scale_16(read.png);
    if (!alpha)
        png_set_add_alpha(read.png, 0xFF, PNG_FILLER_AFTER);
    png_set_alpha_mode_fixed(read.png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_set_bgr(read.png);
    passes = png_set_interlace_handling(read.png);
    png_read_update_info(read.png, read.info);
    if (png_get_channels(read.png, read.info) != 4 || png_get_bit_depth(read.png, read.info) != 8)
        png_error(read.png, "png_read_image: invalid transformations");
    return true;
}

// The rows into the plane, bottom row first; each row is premultiplied as
// soon as it is whole, which for an interlaced file is in the last pass.
bool readRows(PNGRead& read, const Image::Plane& plane, bool alpha, int passes)
{
    if (setjmp(png_jmpbuf(read.png)))
        return false;
    const uint64_t rowBytes = uint64_t(plane.width) * 4;
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < plane.height; ++y) {
            uint8_t* row = plane.data + (plane.height - 1 - y) * rowBytes;
            png_read_row(read.png, row, nullptr);
            if (alpha && pass == passes - 1)
                premultiplyRow(row, plane.width);
        }
    }
    return true;
}

} // namespace

SmartReference<Image> PNGCodec::read(Stream& stream, std::string& failure)
{
    StreamStdioFile file(stream, StreamStdioFile::MODE_READ);
    PNGRead read;
    if (!file.get() || !read.info) {
        failure = !file.get() ? "no stdio stream" : "out of memory";
        return {};
    }
    bool alpha = false;
    int passes = 1;
    if (!beginRead(read, file.get(), alpha, passes)) {
        failure = read.message;
        return {};
    }
    SmartReference<Image> image = CodecImage::create(png_get_image_width(read.png, read.info),
                                                     png_get_image_height(read.png, read.info),
                                                     cpr::PIXEL_FORMAT_BGRA8, failure);
    if (!image)
        return {};
    if (!readRows(read, image->planes[0], alpha, passes)) {
        failure = read.message;
        return {};
    }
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
