/*
 * Decodes the bytes of an xwd dump into an 8-bit BGRA image. It reads the 25 big-endian header
 * words, then rejects any dump with the wrong version, format, pixel size, visual class or sides,
 * or one too short for its lines. It skips the header and colour map, gathers each pixel from its
 * bytes in the named order and splits it by the red, green and blue masks. Rows are written in
 * reverse so the image's first row is the window's bottom. readFile only loads a file's bytes and
 * hands them to read.
 */
#include "support/XwdImage.h"

#include <array>
#include <cstdint>

#include "corvane/platform/image/ImageDesc.h"
#include "cpr/src/PixelFormat.h"
#include "support/FakePrograms.h"

namespace corvane_test {

namespace {

// The header's fields, in the order they are stored.
enum Field {
    // Its value is where the colour map starts, so the window name that follows the fields is
    // skipped along with them.
    FIELD_HEADER_SIZE,
    FIELD_VERSION,
    FIELD_FORMAT,
    FIELD_DEPTH,
    FIELD_WIDTH,
    FIELD_HEIGHT,
    FIELD_X_OFFSET,
    FIELD_BYTE_ORDER,
    FIELD_BITMAP_UNIT,
    FIELD_BIT_ORDER,
    FIELD_BITMAP_PAD,
    FIELD_BITS_PER_PIXEL,
    FIELD_BYTES_PER_LINE,
    FIELD_VISUAL_CLASS,
    FIELD_RED_MASK,
    FIELD_GREEN_MASK,
    FIELD_BLUE_MASK,
    FIELD_BITS_PER_RGB,
    FIELD_COLORMAP_ENTRIES,
    // The header is 25 words long, and the words past FIELD_COLOURS are read but not used.
    FIELD_COLOURS,
    FIELD_COUNT = 25
};

constexpr uint32_t VERSION = 7;
constexpr uint32_t Z_PIXMAP = 2;
constexpr uint32_t TRUE_COLOR = 4;
constexpr uint32_t DIRECT_COLOR = 5;
constexpr uint32_t MSB_FIRST = 1;
// One colour map entry: pixel, red, green, blue, flags and a pad byte.
constexpr uint64_t COLOUR_SIZE = 12;
// Beyond any screen a test opens.
constexpr uint32_t LARGEST_SIDE = 16384;

uint32_t bigEndian(const uint8_t* bytes)
{
    // The bytes 00 00 01 00 give 256.
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The 8-bit value of a mask's bits within a pixel; 0 for an empty mask.
uint8_t channel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask >> shift & 1u))
        ++shift;
    const uint32_t largest = mask >> shift;
    // For mask 0xF800, shift is 11 and largest is 31, so field value 16 gives 16 * 255 / 31 = 131
    // and 31 gives 255. The 64-bit product keeps a full 32-bit mask from overflowing.
    return static_cast<uint8_t>(uint64_t((pixel & mask) >> shift) * 255u / largest);
}

} // namespace

vesk::SmartReference<vesk::Image> XwdImage::read(const std::string& bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // All 25 header words (100 bytes) must be present before any is read.
    if (bytes.size() < FIELD_COUNT * 4)
        return nullptr;
    std::array<uint32_t, FIELD_COUNT> field;
    for (size_t i = 0; i < field.size(); ++i)
        field[i] = bigEndian(data + 4 * i);

    const uint32_t width = field[FIELD_WIDTH];
    const uint32_t height = field[FIELD_HEIGHT];
    const uint32_t pixelBytes = field[FIELD_BITS_PER_PIXEL] / 8;
    const bool directColours = field[FIELD_VISUAL_CLASS] == TRUE_COLOR || field[FIELD_VISUAL_CLASS] == DIRECT_COLOR;
    const bool layout = field[FIELD_VERSION] == VERSION && field[FIELD_FORMAT] == Z_PIXMAP &&
        (field[FIELD_BITS_PER_PIXEL] == 24 || field[FIELD_BITS_PER_PIXEL] == 32) && field[FIELD_HEADER_SIZE] >= FIELD_COUNT * 4;
    const bool sides = width > 0 && height > 0 && width <= LARGEST_SIDE && height <= LARGEST_SIDE &&
        uint64_t(field[FIELD_BYTES_PER_LINE]) >= uint64_t(width) * pixelBytes;
    if (!layout || !directColours || !sides)
        return nullptr;
    // Pixels start after the header, which includes the name, and after 12 bytes per colour map
    // entry, all in 64 bits so large fields cannot wrap.
    const uint64_t start = uint64_t(field[FIELD_HEADER_SIZE]) + uint64_t(field[FIELD_COLOURS]) * COLOUR_SIZE;
    const uint64_t lineBytes = field[FIELD_BYTES_PER_LINE];
    // Dividing instead of multiplying height by lineBytes avoids overflow. lineBytes is non-zero
    // because the sides check demands at least width * pixelBytes.
    if (start > bytes.size() || (bytes.size() - start) / lineBytes < height)
        return nullptr;

    const vesk::SmartReference<vesk::Image> image =
        vesk::Image::create(vesk::ImageDesc(width, height, cpr::PIXEL_FORMAT_BGRA8));
    if (!image || !image->planes)
        return nullptr;
    const bool mostFirst = field[FIELD_BYTE_ORDER] == MSB_FIRST;
    for (uint32_t y = 0; y < height; ++y) {
        // The dump's first line is the window's top; the image's is its bottom.
        const uint8_t* line = data + start + uint64_t(y) * lineBytes;
        uint8_t* out = image->planes[0].data + uint64_t(height - 1 - y) * width * 4;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* in = line + uint64_t(x) * pixelBytes;
            uint32_t pixel = 0;
            for (uint32_t i = 0; i < pixelBytes; ++i)
                pixel |= uint32_t(in[mostFirst ? i : pixelBytes - 1 - i]) << (8 * (pixelBytes - 1 - i));
            out[4 * x + 0] = channel(pixel, field[FIELD_BLUE_MASK]);
            out[4 * x + 1] = channel(pixel, field[FIELD_GREEN_MASK]);
            out[4 * x + 2] = channel(pixel, field[FIELD_RED_MASK]);
            // The dump carries no alpha, so each pixel is opaque.
            out[4 * x + 3] = 255;
        }
    }
    return image;
}

vesk::SmartReference<vesk::Image> XwdImage::readFile(const std::string& path)
{
    return read(readWholeFile(path));
}

} // namespace corvane_test
