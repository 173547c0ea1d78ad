#include "corvane/platform/image/JPEGCodec.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "corvane/platform/image/CodecImage.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/core/StreamStdioFile.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

// Where libjpeg's errors land: the library formats its message here and
// jumps back to the setjmp of the call that failed.
struct JPEGErrors
{
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void exitOnError(j_common_ptr info)
{
    JPEGErrors* errors = reinterpret_cast<JPEGErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (damaged data, a file cut short) leave the decoder going; they
// are not worth a log line each.
void ignoreMessage(j_common_ptr) {}

jpeg_error_mgr* setUpErrors(JPEGErrors& errors)
{
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = exitOnError;
    errors.manager.output_message = ignoreMessage;
    errors.message[0] = '\0';
    return &errors.manager;
}

// Plain data only: a longjmp out of libjpeg skips no destructor.
struct JPEGDecoding
{
    jpeg_decompress_struct info;
    JPEGErrors errors;
};

struct JPEGEncoding
{
    jpeg_compress_struct info;
    JPEGErrors errors;
};

// The rows handed to libjpeg per call.
constexpr unsigned sRowBatch = 16;

// Hands the picture to libjpeg's scanline reader or writer in batches.
// line is the library's own count of rows done. Picture row y (top first)
// is lastRow - y x rowBytes in memory; libjpeg only reads the rows it is
// given to compress, so they may come from const data.
template <typename Info, typename Transfer>
void transferRows(Info& info, const JDIMENSION& line, JDIMENSION height, const uint8_t* lastRow, size_t rowBytes,
                  Transfer transfer)
{
    while (line < height) {
        JSAMPROW rows[sRowBatch];
        const JDIMENSION count = height - line < sRowBatch ? height - line : sRowBatch;
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(lastRow - (line + i) * rowBytes);
        transfer(&info, rows, count);
    }
}

bool isCMYK(J_COLOR_SPACE space)
{
    return space == JCS_CMYK || space == JCS_YCCK;
}

bool readHeader(JPEGDecoding& decoding, FILE* file)
{
    decoding.info.err = setUpErrors(decoding.errors);
    if (setjmp(decoding.errors.jump))
        return false;
    jpeg_create_decompress(&decoding.info);
    // Progressive files keep every coefficient of the picture in memory;
    // past the shared limit the library stops with an error instead.
    decoding.info.mem->max_memory_to_use = static_cast<long>(ImageLimits::getMaxBytes());
    jpeg_stdio_src(&decoding.info, file);
    jpeg_read_header(&decoding.info, TRUE);
    // libjpeg-turbo converts everything but CMYK to BGRA itself.
    decoding.info.out_color_space = isCMYK(decoding.info.jpeg_color_space) ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(&decoding.info);
    return true;
}

bool readRows(JPEGDecoding& decoding, uint8_t* lastRow, size_t rowBytes)
{
    if (setjmp(decoding.errors.jump))
        return false;
    jpeg_decompress_struct& info = decoding.info;
    jpeg_start_decompress(&info);
    transferRows(info, info.output_scanline, info.output_height, lastRow, rowBytes, jpeg_read_scanlines);
    jpeg_finish_decompress(&info);
    return true;
}

bool writeRows(JPEGEncoding& encoding, FILE* file, const uint8_t* lastRow, uint32_t width, uint32_t height,
               int quality)
{
    encoding.info.err = setUpErrors(encoding.errors);
    if (setjmp(encoding.errors.jump))
        return false;
    jpeg_compress_struct& info = encoding.info;
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    transferRows(info, info.next_scanline, info.image_height, lastRow, size_t(width) * 4, jpeg_write_scanlines);
    jpeg_finish_compress(&info);
    return true;
}

// CMYK bytes to opaque BGRA in place. Adobe's files store every channel
// inverted (255 is no ink); others store the ink itself.
void convertCMYK(uint8_t* pixels, uint64_t count, bool inverted)
{
    const unsigned flip = inverted ? 0 : 255;
    for (uint8_t* pixel = pixels; count > 0; --count, pixel += 4) {
        const unsigned key = pixel[3] ^ flip;
        const uint8_t red = CodecImage::multiplyBytes(pixel[0] ^ flip, key);
        const uint8_t green = CodecImage::multiplyBytes(pixel[1] ^ flip, key);
        const uint8_t blue = CodecImage::multiplyBytes(pixel[2] ^ flip, key);
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
        pixel[3] = 255;
    }
}

// Each side's libjpeg object is destroyed on every way out; destroying one
// that was never created does nothing.
struct DecodingGuard
{
    JPEGDecoding& decoding;
    ~DecodingGuard() { jpeg_destroy_decompress(&decoding.info); }
};

struct EncodingGuard
{
    JPEGEncoding& encoding;
    ~EncodingGuard() { jpeg_destroy_compress(&encoding.info); }
};

} // namespace

SmartReference<Image> JPEGCodec::read(Stream& stream, std::string& failure)
{
    StreamStdioFile file(stream, StreamStdioFile::MODE_READ);
    JPEGDecoding decoding = {};
    DecodingGuard guard{decoding};
    if (!file.get()) {
        failure = "no stdio stream";
        return {};
    }
    if (!readHeader(decoding, file.get())) {
        failure = decoding.errors.message;
        return {};
    }
    const jpeg_decompress_struct& info = decoding.info;
    SmartReference<Image> image =
        CodecImage::create(info.output_width, info.output_height, cpr::PIXEL_FORMAT_BGRA8, failure);
    if (!image)
        return {};
    Image::Plane& plane = image->planes[0];
    const size_t rowBytes = size_t(plane.width) * 4;
    if (!readRows(decoding, plane.data + (plane.height - 1) * rowBytes, rowBytes)) {
        failure = decoding.errors.message;
        return {};
    }
    if (isCMYK(info.jpeg_color_space))
        convertCMYK(plane.data, uint64_t(plane.width) * plane.height, info.saw_Adobe_marker);
    return image;
}

bool JPEGCodec::write(const Image& image, Stream& stream, float quality)
{
    const Image::Plane& plane = image.planes[0];
    const int percent = quality <= 0.0f ? 0 : quality >= 1.0f ? 100 : static_cast<int>(quality * 100.0f + 0.5f);
    StreamStdioFile file(stream, StreamStdioFile::MODE_WRITE);
    JPEGEncoding encoding = {};
    EncodingGuard guard{encoding};
    return file.get() &&
           writeRows(encoding, file.get(), plane.data + (plane.height - 1) * size_t(plane.width) * 4, plane.width,
                     plane.height, percent) &&
           file.close();
}

} // namespace vesk
