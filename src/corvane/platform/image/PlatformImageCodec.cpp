/*
 * Chooses a decoder by matching the stream's first bytes against a fixed signature table, then
 * gives the stream, back at its starting position, to that library's reader and logs any failure
 * text with the format's name. Saving sends both PNG and JPEG through one check that the image
 * exists and is BGRA8 before the encoder runs.
 */
#include "corvane/platform/image/PlatformImageCodec.h"

#include <cstring>
#include <string>

#include "corvane/platform/image/JPEGCodec.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/image/PNGCodec.h"
#include "corvane/platform/image/TIFFCodec.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

using Decoder = SmartReference<Image> (*)(Stream& stream, std::string& failure);

// The leading bytes of each kind of file the libraries decode.
struct Signature
{
    const char* name;
    uint8_t bytes[4];
    size_t length;
    Decoder decode;
};

// Little- and big-endian TIFF need separate entries because byte order changes the bytes of the
// magic number; BigTIFF has 43 where TIFF has 42. JPEG is matched on three bytes, so its fourth
// array byte is never compared.
constexpr Signature sSignatures[] = {
    {"PNG", {0x89, 'P', 'N', 'G'}, 4, PNGCodec::read},
    {"JPEG", {0xFF, 0xD8, 0xFF}, 3, JPEGCodec::read},
    {"TIFF", {'I', 'I', 42, 0}, 4, TIFFCodec::read},
    {"TIFF", {'M', 'M', 0, 42}, 4, TIFFCodec::read},
    {"BigTIFF", {'I', 'I', 43, 0}, 4, TIFFCodec::read},
    {"BigTIFF", {'M', 'M', 0, 43}, 4, TIFFCodec::read},
};

// The signature the stream starts with, or null; the stream is left where
// it was.
const Signature* recognise(Stream& stream)
{
    const int64_t start = stream.getPosition();
    uint8_t leading[4] = {};
    const int64_t got = stream.read(leading, sizeof leading);
    // Going back before matching lets the decoder read the file from its first byte; if the
    // position cannot be restored, no decoder is tried.
    if (!stream.setPosition(start))
        return nullptr;
    for (const Signature& signature : sSignatures) {
        // A stream shorter than a signature never matches it: a 3-byte stream can match only the
        // 3-byte JPEG entry, and a failed read's negative count matches nothing.
        if (got >= int64_t(signature.length) && std::memcmp(leading, signature.bytes, signature.length) == 0)
            return &signature;
    }
    return nullptr;
}

} // namespace

SmartReference<Image> PlatformImageCodec::load(Stream& stream)
{
    const Signature* signature = recognise(stream);
    if (!signature) {
        Log::error("cannot decode image %s", "(not PNG, JPEG or TIFF)");
        return {};
    }
    std::string failure;
    SmartReference<Image> image = signature->decode(stream, failure);
    if (!image) {
        const std::string what = std::string(signature->name) + " (" + failure + ")";
        Log::error("cannot decode image %s", what.c_str());
    }
    return image;
}

bool PlatformImageCodec::savePNG(const SmartReference<Image>& image, Stream& stream)
{
    // The lambda fits PNGCodec::write to the Encoder shape and drops the quality argument; 1.0f
    // only fills that parameter.
    return save(image, stream, [](const Image& image, Stream& stream, float) { return PNGCodec::write(image, stream); },
                1.0f);
}

bool PlatformImageCodec::saveJPEG(const SmartReference<Image>& image, Stream& stream, float quality)
{
    return save(image, stream, JPEGCodec::write, quality);
}

bool PlatformImageCodec::save(const SmartReference<Image>& image, Stream& stream, Encoder encode, float quality)
{
    if (!image)
        return false;
    if (image->desc.format != cpr::PIXEL_FORMAT_BGRA8) {
        Log::error("this image format cannot be written to PNG/JPEG");
        return false;
    }
    if (!encode(*image, stream, quality)) {
        Log::error("image could not be written");
        return false;
    }
    return true;
}

} // namespace vesk
