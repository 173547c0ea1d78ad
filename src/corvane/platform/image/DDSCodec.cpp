#include "corvane/platform/image/DDSCodec.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "corvane/platform/image/CodecBytes.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLimits.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/image/VerticalFlip.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

constexpr uint32_t HEADER_SIZE = 124;
constexpr uint32_t PIXEL_FORMAT_SIZE = 32;
// The magic and the header.
constexpr uint32_t FILE_HEADER_SIZE = 4 + HEADER_SIZE;
constexpr uint32_t EXTENSION_SIZE = 20;

// Pixel-format flags.
constexpr uint32_t PF_ALPHA_PIXELS = 0x2;
constexpr uint32_t PF_FOURCC = 0x4;
constexpr uint32_t PF_RGB = 0x40;
constexpr uint32_t PF_LUMINANCE = 0x20000;

constexpr uint32_t CAPS2_CUBE = 0x200;
constexpr uint32_t CAPS2_ALL_FACES = 0xFE00;
constexpr uint32_t CAPS2_VOLUME = 0x200000;

constexpr uint32_t makeFourCC(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

constexpr uint32_t FOURCC_DX10 = makeFourCC("DX10");

// How file pixels become image pixels.
enum Layout : uint8_t {
    LAYOUT_PLAIN,
    // 3-byte B, G, R pixels widened to BGRA8.
    LAYOUT_THREE_BYTES,
    // R, G, B, A bytes whose red and blue change places while reading.
    LAYOUT_SWAP_RED_BLUE,
};

// Files described by channel masks, tried first. An alpha mask of 0 always
// matches; luminance files are known by their size alone.
struct MaskedFormat
{
    uint32_t flag;
    uint32_t bitCount;
    bool checkMasks;
    uint32_t masks[4];
    uint32_t requiredFlag;
    uint8_t format;
    Layout layout;
};

constexpr MaskedFormat sMaskedFormats[] = {
    {PF_RGB, 24, true, {0xFF0000, 0xFF00, 0xFF, 0}, 0, cpr::PIXEL_FORMAT_BGRA8, LAYOUT_THREE_BYTES},
    {PF_RGB, 32, true, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0, cpr::PIXEL_FORMAT_BGRA8, LAYOUT_PLAIN},
    {PF_RGB, 32, true, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 0, cpr::PIXEL_FORMAT_BGRA8, LAYOUT_SWAP_RED_BLUE},
    {PF_LUMINANCE, 16, false, {}, PF_ALPHA_PIXELS, cpr::PIXEL_FORMAT_RG8, LAYOUT_PLAIN},
    {PF_LUMINANCE, 8, false, {}, 0, cpr::PIXEL_FORMAT_R8, LAYOUT_PLAIN},
};

struct CodeFormat
{
    uint32_t code;
    uint8_t format;
};

// FourCC codes: Direct3D format numbers and block-format names.
constexpr CodeFormat sFourCCFormats[] = {
    {36, cpr::PIXEL_FORMAT_RGBA16},          {50, cpr::PIXEL_FORMAT_R8},
    {51, cpr::PIXEL_FORMAT_RG8},             {81, cpr::PIXEL_FORMAT_R16},
    {111, cpr::PIXEL_FORMAT_RF16},           {112, cpr::PIXEL_FORMAT_RGF16},
    {113, cpr::PIXEL_FORMAT_RGBAF16},        {114, cpr::PIXEL_FORMAT_RF32},
    {115, cpr::PIXEL_FORMAT_RGF32},          {116, cpr::PIXEL_FORMAT_RGBAF32},
    {makeFourCC("DXT1"), cpr::PIXEL_FORMAT_BC1}, {makeFourCC("DXT2"), cpr::PIXEL_FORMAT_BC2},
    {makeFourCC("DXT3"), cpr::PIXEL_FORMAT_BC2}, {makeFourCC("DXT4"), cpr::PIXEL_FORMAT_BC3},
    {makeFourCC("DXT5"), cpr::PIXEL_FORMAT_BC3}, {makeFourCC("ATI1"), cpr::PIXEL_FORMAT_BC4},
    {makeFourCC("BC4U"), cpr::PIXEL_FORMAT_BC4}, {makeFourCC("ATI2"), cpr::PIXEL_FORMAT_BC5},
    {makeFourCC("BC5U"), cpr::PIXEL_FORMAT_BC5},
};

// DXGI formats of the extension header.
constexpr CodeFormat sDXGIFormats[] = {
    {95, cpr::PIXEL_FORMAT_BC6H},
    {98, cpr::PIXEL_FORMAT_BC7},
    {99, cpr::PIXEL_FORMAT_BC7},
};

// What the writer puts in the pixel-format header, by image format.
struct WrittenFormat
{
    uint8_t format;
    uint32_t flags;
    uint32_t fourCC;
    uint32_t bitCount;
    uint32_t masks[4];
};

constexpr uint32_t ALL = 0xFFFFFFFF;
constexpr WrittenFormat sWrittenFormats[] = {
    {cpr::PIXEL_FORMAT_BGRA8, PF_RGB | 0x1, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {cpr::PIXEL_FORMAT_R8, PF_LUMINANCE, 0, 8, {0xFF, 0xFF, 0xFF, 0xFF}},
    {cpr::PIXEL_FORMAT_RGBA16, PF_FOURCC, 36, 64, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_RGBAF16, PF_FOURCC, 113, 64, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_RGBAF32, PF_FOURCC, 116, 128, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_BC1, PF_FOURCC, makeFourCC("DXT1"), 4, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_BC2, PF_FOURCC, makeFourCC("DXT3"), 8, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_BC3, PF_FOURCC, makeFourCC("DXT5"), 8, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_BC4, PF_FOURCC, makeFourCC("BC4U"), 4, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_BC5, PF_FOURCC, makeFourCC("BC5U"), 8, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_R16, PF_FOURCC, 81, 16, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_RG8, PF_FOURCC, 51, 16, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_RF16, PF_FOURCC, 111, 16, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_RGF16, PF_FOURCC, 112, 32, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_RF32, PF_FOURCC, 114, 32, {ALL, ALL, ALL, ALL}},
    {cpr::PIXEL_FORMAT_RGF32, PF_FOURCC, 115, 64, {ALL, ALL, ALL, ALL}},
};

// The fields of the header that the reader uses.
struct Header
{
    uint32_t height;
    uint32_t width;
    uint32_t depth;
    uint32_t mipCount;
    uint32_t pfFlags;
    uint32_t fourCC;
    uint32_t bitCount;
    uint32_t masks[4];
    uint32_t caps2;
    uint32_t dxgiFormat;
};

Header parseHeader(const uint8_t* in)
{
    Header h = {};
    h.height = CodecBytes::getLE32(in + 12);
    h.width = CodecBytes::getLE32(in + 16);
    h.depth = CodecBytes::getLE32(in + 24);
    h.mipCount = CodecBytes::getLE32(in + 28);
    h.pfFlags = CodecBytes::getLE32(in + 80);
    h.fourCC = CodecBytes::getLE32(in + 84);
    h.bitCount = CodecBytes::getLE32(in + 88);
    for (int i = 0; i < 4; ++i)
        h.masks[i] = CodecBytes::getLE32(in + 92 + 4 * i);
    h.caps2 = CodecBytes::getLE32(in + 112);
    return h;
}

bool matches(const MaskedFormat& row, const Header& h)
{
    if (!(h.pfFlags & row.flag) || h.bitCount != row.bitCount || (h.pfFlags & row.requiredFlag) != row.requiredFlag)
        return false;
    return !row.checkMasks || (std::equal(row.masks, row.masks + 3, h.masks) &&
                               (h.masks[3] == row.masks[3] || h.masks[3] == 0));
}

bool findFormat(const Header& h, uint8_t& format, Layout& layout)
{
    layout = LAYOUT_PLAIN;
    for (const MaskedFormat& row : sMaskedFormats) {
        if (matches(row, h)) {
            format = row.format;
            layout = row.layout;
            return true;
        }
    }
    if (!(h.pfFlags & PF_FOURCC))
        return false;
    const bool extended = h.fourCC == FOURCC_DX10;
    const CodeFormat* begin = extended ? std::begin(sDXGIFormats) : std::begin(sFourCCFormats);
    const CodeFormat* end = extended ? std::end(sDXGIFormats) : std::end(sFourCCFormats);
    const uint32_t code = extended ? h.dxgiFormat : h.fourCC;
    const CodeFormat* found = std::find_if(begin, end, [code](const CodeFormat& row) { return row.code == code; });
    if (found == end)
        return false;
    format = found->format;
    return true;
}

// A plane as the rows a vertical flip exchanges: pixel rows, or rows of
// 4 x 4 blocks whose pixel rows are reversed as well. BC6H and BC7 cannot
// be flipped: they are one row, kept as it is.
struct PlaneRows
{
    uint64_t rowBytes;
    uint64_t rows;
    uint32_t slices;
    // The pixel rows reversed inside each block; 0 for pixel rows.
    unsigned blockRows;
};

PlaneRows getPlaneRows(const Image::Plane& plane, uint8_t format, uint32_t bytesPerPixel)
{
    if (VerticalFlip::canFlipBlocks(format))
        return {(uint64_t(plane.width) + 3) / 4 * VerticalFlip::getBlockBytes(format), (uint64_t(plane.height) + 3) / 4,
                plane.depth, std::min(plane.height, 4u)};
    if (cpr::isCompressedFormat(cpr::PixelFormat(format)))
        return {plane.size, 1, 1, 0};
    return {uint64_t(plane.width) * bytesPerPixel, plane.height, plane.depth, 0};
}

// Bytes of one pixel in the file.
uint32_t getFilePixelBytes(uint8_t format, Layout layout)
{
    return layout == LAYOUT_THREE_BYTES ? 3 : cpr::PixelFormatSizes[format] / 8;
}

// Rows are moved in runs of about this many bytes: few enough calls on the
// stream, and a run still in the cache while its rows are reordered.
constexpr uint64_t RUN_BYTES = 256 * 1024;

uint64_t getRowsPerRun(const PlaneRows& rows)
{
    return std::max<uint64_t>(RUN_BYTES / std::max<uint64_t>(rows.rowBytes, 1), 1);
}

// R, G, B, A bytes to B, G, R, A, while the run is in the cache (the same
// as swizzling the whole image with {2, 1, 0, 3} afterwards, without
// converting every pixel to floats and back).
void swapRedAndBlue(uint8_t* pixels, uint64_t bytes)
{
    for (uint8_t* p = pixels; p + 4 <= pixels + bytes; p += 4)
        std::swap(p[0], p[2]);
}

// Reads one level into its plane so that the file's top row ends up on top
// of the image (last), a run of rows at a time: each run is read straight to
// where it belongs and flipped there while in the cache (rows of blocks
// reverse their pixel rows as well). 3-byte pixels are widened in place from
// the last one backwards. Bytes the file lacks are zero.
void readLevel(Stream& stream, const Image::Plane& plane, uint8_t format, Layout layout)
{
    const PlaneRows rows = getPlaneRows(plane, format, getFilePixelBytes(format, layout));
    const uint64_t sliceBytes = rows.rowBytes * rows.rows;
    const uint64_t rowsPerRun = getRowsPerRun(rows);
    for (uint32_t slice = 0; slice < rows.slices; ++slice) {
        for (uint64_t first = 0; first < rows.rows; first += rowsPerRun) {
            const uint64_t count = std::min(rowsPerRun, rows.rows - first);
            uint8_t* run = plane.data + slice * sliceBytes + (rows.rows - first - count) * rows.rowBytes;
            CodecBytes::readOrZero(stream, run, count * rows.rowBytes);
            VerticalFlip::reverseRowsFlippingBlocks(run, rows.rowBytes, count, format, rows.blockRows);
            if (layout == LAYOUT_SWAP_RED_BLUE)
                swapRedAndBlue(run, count * rows.rowBytes);
        }
    }
    if (layout != LAYOUT_THREE_BYTES)
        return;
    for (uint64_t i = plane.size / 4; i-- > 0;) {
        uint8_t* out = plane.data + i * 4;
        const uint8_t* in = plane.data + i * 3;
        const uint8_t b = in[0], g = in[1], r = in[2];
        out[0] = b;
        out[1] = g;
        out[2] = r;
        out[3] = 255;
    }
}

// Levels from `first` on of one face: made from the level before them when
// the format can be filtered, else zero, so that no unread byte is left.
void completeChain(const SmartReference<Image>& image, unsigned face, unsigned first)
{
    const Image::Plane& source = *image->getPlane(first - 1, face);
    const uint8_t format = image->desc.format;
    SmartReference<Image> chain;
    if (!cpr::isCompressedFormat(cpr::PixelFormat(format)))
        chain = Image::create(ImageDesc(source.width, source.height, format, 1, 1, source.depth));
    if (chain) {
        std::memcpy(chain->planes[0].data, source.data, source.size);
        if (!ImageEditor::generateMipmaps(chain, false))
            chain = nullptr;
    }
    for (unsigned level = first; level < image->desc.mipLevels; ++level) {
        const Image::Plane& plane = *image->getPlane(level, face);
        const Image::Plane* made = chain ? chain->getPlane(level - first + 1, 0) : nullptr;
        if (made && made->size == plane.size)
            std::memcpy(plane.data, made->data, plane.size);
        else
            std::memset(plane.data, 0, plane.size);
    }
}

void readFaces(Stream& stream, const SmartReference<Image>& image, unsigned fileLevels, Layout layout)
{
    const unsigned levels = image->desc.mipLevels;
    const unsigned readLevels = std::min(fileLevels, levels);
    const uint8_t format = image->desc.format;
    // Levels beyond the full chain are as small as its last one.
    const Image::Plane& smallest = *image->getPlane(levels - 1, 0);
    const PlaneRows smallestRows = getPlaneRows(smallest, format, getFilePixelBytes(format, layout));
    const int64_t surplus = int64_t(fileLevels - readLevels) *
                            int64_t(smallestRows.rowBytes * smallestRows.rows * smallestRows.slices);
    for (unsigned face = 0; face < image->desc.faces; ++face) {
        for (unsigned level = 0; level < readLevels; ++level)
            readLevel(stream, *image->getPlane(level, face), format, layout);
        if (surplus > 0)
            stream.seek(surplus);
        if (readLevels < levels)
            completeChain(image, face, readLevels);
    }
}

} // namespace

SmartReference<Image> DDSCodec::read(Stream& stream)
{
    if (!stream.valid())
        return {};
    uint8_t bytes[FILE_HEADER_SIZE];
    CodecBytes::readOrZero(stream, bytes, sizeof(bytes));
    if (std::memcmp(bytes, "DDS ", 4) != 0) {
        Log::error("invalid dds file");
        return {};
    }
    if (CodecBytes::getLE32(bytes + 4) != HEADER_SIZE) {
        Log::error("header size mismatch; invalid dds file");
        return {};
    }
    if (CodecBytes::getLE32(bytes + 76) != PIXEL_FORMAT_SIZE) {
        Log::error("pixelformat header size mismatch; invalid dds file");
        return {};
    }
    Header header = parseHeader(bytes);
    if ((header.pfFlags & PF_FOURCC) && header.fourCC == FOURCC_DX10) {
        uint8_t extension[EXTENSION_SIZE];
        CodecBytes::readOrZero(stream, extension, sizeof(extension));
        header.dxgiFormat = CodecBytes::getLE32(extension);
    }
    uint8_t format = 0;
    Layout layout = LAYOUT_PLAIN;
    if (!findFormat(header, format, layout)) {
        Log::error("Unsupported DDS data format.");
        return {};
    }
    // The count's low byte only; 0 and 1 both mean one level.
    const unsigned fileLevels = std::max(header.mipCount & 0xFF, 1u);
    const ImageDesc desc(header.width, header.height, format, fileLevels == 1 ? 1 : 0,
                         header.caps2 & CAPS2_CUBE ? 6 : 1, std::max(header.depth, 1u));
    // Eight pixels out of every pixel size in bits: blocks hold 4 or 8 bits a texel.
    const uint32_t fileBits = layout == LAYOUT_THREE_BYTES ? 24 : cpr::PixelFormatSizes[format];
    SmartReference<Image> image = ImageLimits::createFillable(
        desc, "invalid dds file", stream.length() - stream.getPosition(), ImageLimits::Expansion{8, fileBits});
    if (!image)
        return {};
    readFaces(stream, image, fileLevels, layout);
    return image;
}

namespace {

void writeHeader(const Image& image, const WrittenFormat& written, uint8_t* out)
{
    const ImageDesc& desc = image.desc;
    const bool chain = desc.mipLevels > 1;
    const bool volume = desc.depth > 1;
    std::memset(out, 0, FILE_HEADER_SIZE);
    std::memcpy(out, "DDS ", 4);
    CodecBytes::putLE32(out + 4, HEADER_SIZE);
    // Caps, height, width and pixel format always; mip count and depth when used.
    CodecBytes::putLE32(out + 8, 0x1007 | (chain ? 0x20000 : 0) | (volume ? 0x800000 : 0));
    CodecBytes::putLE32(out + 12, desc.height);
    CodecBytes::putLE32(out + 16, desc.width);
    CodecBytes::putLE32(out + 20, uint32_t(image.planes[0].size));
    CodecBytes::putLE32(out + 24, volume ? desc.depth : 0);
    CodecBytes::putLE32(out + 28, desc.mipLevels);
    CodecBytes::putLE32(out + 76, PIXEL_FORMAT_SIZE);
    CodecBytes::putLE32(out + 80, written.flags);
    CodecBytes::putLE32(out + 84, written.fourCC);
    CodecBytes::putLE32(out + 88, written.bitCount);
    for (int i = 0; i < 4; ++i)
        CodecBytes::putLE32(out + 92 + 4 * i, written.masks[i]);
    // Complex, texture and mip-map with a chain; texture, and complex for a volume, without.
    CodecBytes::putLE32(out + 108, chain ? 0x401008 : 0x1000 | (volume ? 0x8 : 0));
    CodecBytes::putLE32(out + 112, desc.faces == 6 ? CAPS2_ALL_FACES : volume ? CAPS2_VOLUME : 0);
}

// The reverse of readLevel: runs of rows copied into the scratch block in
// reverse order (the pixel rows inside blocks too) and written, so that the
// file gets the top row first while the image stays as it is.
bool writeLevel(Stream& stream, const Image::Plane& plane, uint8_t format, uint8_t* scratch)
{
    const PlaneRows rows = getPlaneRows(plane, format, cpr::PixelFormatSizes[format] / 8);
    const uint64_t sliceBytes = rows.rowBytes * rows.rows;
    const uint64_t rowsPerRun = getRowsPerRun(rows);
    for (uint32_t slice = 0; slice < rows.slices; ++slice) {
        for (uint64_t first = 0; first < rows.rows; first += rowsPerRun) {
            const uint64_t count = std::min(rowsPerRun, rows.rows - first);
            const uint8_t* run = plane.data + slice * sliceBytes + (rows.rows - first - count) * rows.rowBytes;
            std::memcpy(scratch, run, count * rows.rowBytes);
            VerticalFlip::reverseRowsFlippingBlocks(scratch, rows.rowBytes, count, format, rows.blockRows);
            if (!CodecBytes::writeAll(stream, scratch, count * rows.rowBytes))
                return false;
        }
    }
    return true;
}

} // namespace

bool DDSCodec::write(const SmartReference<Image>& image, Stream& stream)
{
    if (!stream.valid() || !image)
        return false;
    const uint8_t format = image->desc.format;
    const WrittenFormat* written =
        std::find_if(std::begin(sWrittenFormats), std::end(sWrittenFormats),
                     [format](const WrittenFormat& row) { return row.format == format; });
    if (written == std::end(sWrittenFormats)) {
        Log::error("cannot write DDS file, image pixel format is not supported");
        return false;
    }
    uint8_t header[FILE_HEADER_SIZE];
    writeHeader(*image, *written, header);
    if (!CodecBytes::writeAll(stream, header, sizeof(header)))
        return false;
    // A run of the first level is the longest.
    const PlaneRows rows = getPlaneRows(image->planes[0], format, cpr::PixelFormatSizes[format] / 8);
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[getRowsPerRun(rows) * rows.rowBytes]);
    if (!scratch)
        return false;
    for (unsigned i = 0; i < unsigned(image->desc.faces) * image->desc.mipLevels; ++i)
        if (!writeLevel(stream, image->planes[i], format, scratch.get()))
            return false;
    return true;
}

} // namespace vesk
