/*
 * Builds image files byte by byte for the codec tests and runs readers and writers over memory.
 * ByteWriter appends fixed-width integers in either byte order to one string and returns itself,
 * so the BMP, DDS, PSD and Radiance builders chain header fields and then append pixel bytes the
 * caller supplies. imageFixtures pairs each such file, or one made by a library writer through
 * writeImageBytes, with a name, an extension and the reader expected to take it. The pixel helpers
 * address planes by level and face, and psdLayerAlpha walks a written PSD to its single layer's
 * alpha.
 */
#include "support/ImageFiles.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/image/TGAHeader.h"
#include "cpr/src/PixelFormat.h"
#include "support/TestStreams.h"

namespace corvane_test {

// Keeps only the low eight bits of v; the wider writers below are built from it by shifting, so
// each byte they emit is one slice of v.
ByteWriter& ByteWriter::u8(uint32_t v)
{
    bytes.push_back(char(uint8_t(v)));
    return *this;
}

// Low byte first: 0x1234 gives 34 then 12.
ByteWriter& ByteWriter::le16(uint32_t v)
{
    return u8(v).u8(v >> 8);
}

ByteWriter& ByteWriter::le32(uint32_t v)
{
    return le16(v).le16(v >> 16);
}

// High byte first: 0x1234 gives 12 then 34.
ByteWriter& ByteWriter::be16(uint32_t v)
{
    return u8(v >> 8).u8(v);
}

ByteWriter& ByteWriter::be32(uint32_t v)
{
    return be16(v >> 16).be16(v);
}

// Two big-endian halves, the high 32 bits first; psdFile uses it for version 2 layer-section
// lengths.
ByteWriter& ByteWriter::be64(uint64_t v)
{
    return be32(uint32_t(v >> 32)).be32(uint32_t(v));
}

ByteWriter& ByteWriter::text(const std::string& more)
{
    bytes += more;
    return *this;
}

ByteWriter& ByteWriter::fill(size_t count, uint8_t value)
{
    bytes.append(count, char(value));
    return *this;
}

// The reader sees an exact-size heap copy, so a read one byte past the end leaves the allocation,
// where a sanitizer can report it.
vesk::SmartReference<vesk::Image> readImageBytes(ImageStreamReader reader, const std::string& bytes)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    vesk::MemoryReadStream stream(copy.get(), int64_t(bytes.size()));
    return reader(stream);
}

// out gets whatever reached the stream even when the writer returns false, so a test can look at a
// partial file.
bool writeImageBytes(ImageStreamWriter writer, const vesk::SmartReference<vesk::Image>& image, std::string& out)
{
    vesk::MemoryWriteStream stream(1024, 65536);
    const bool ok = writer(image, stream);
    out = contents(stream);
    return ok;
}

std::string bmpFile(const BMPFields& f, const std::string& pixels)
{
    ByteWriter w;
    // Pixels start after the 14-byte file header and the info header: with infoSize 40 that is
    // offset 54, and 24 pixel bytes make the stored file size 78.
    const uint32_t offset = 14 + f.infoSize;
    w.text("BM").le32(uint32_t(offset + pixels.size())).le32(0).le32(offset);
    ByteWriter info;
    // Height goes through uint32_t, so a negative height such as -2 is stored as its two's
    // complement, 0xFFFFFFFE.
    info.le32(f.infoSize).le32(uint32_t(f.width)).le32(uint32_t(f.height)).le16(1).le16(f.bits).le32(f.compression);
    // Pads the written fields with zeros up to the declared info size, such as 124 bytes for the
    // bmp32 fixture.
    info.bytes.resize(f.infoSize, 0);
    return w.text(info.bytes).text(pixels).bytes;
}

// The first character lands in the lowest byte, so the value written little-endian reads back as
// the four characters in order.
uint32_t fourCC(const char* code)
{
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

std::string ddsFile(const DDSFields& f, const std::string& data)
{
    ByteWriter w;
    // Height is written before width.
    w.text("DDS ").le32(124).le32(0x1007).le32(f.height).le32(f.width).le32(0).le32(f.depth).le32(f.mipCount);
    w.fill(44, 0).le32(32).le32(f.pfFlags).le32(f.fourCC).le32(f.bitCount);
    // Every entry of f.masks is written in order, so their count sets where the later fields fall.
    for (uint32_t mask : f.masks)
        w.le32(mask);
    w.le32(0x1000).le32(f.caps2).fill(12, 0);
    // Only the DX10 code brings the extended header: the DXGI format and 16 zero bytes before the
    // data.
    if (f.fourCC == fourCC("DX10"))
        w.le32(f.dxgiFormat).fill(16, 0);
    return w.text(data).bytes;
}

std::string psdFile(const PSDFields& f, const std::string& data)
{
    ByteWriter w;
    w.text("8BPS").be16(f.version).fill(6, 0).be16(f.channels).be32(f.height).be32(f.width).be16(f.bits).be16(3);
    // The colour-mode and resource sections are filled with distinct non-zero bytes, so a reader
    // that skips by the wrong length reads filler instead of pixel data.
    w.be32(f.colourModeLength).fill(f.colourModeLength, 0x11);
    w.be32(f.resourcesLength).fill(f.resourcesLength, 0x22);
    // Version 2 stores the layer-section length in 64 bits and any other version in 32; either way
    // layersLength filler bytes follow.
    if (f.version == 2)
        w.be64(f.layersLength);
    else
        w.be32(uint32_t(f.layersLength));
    w.fill(size_t(f.layersLength), 0x33);
    // The compression field comes straight before data, so data must already hold any row-count
    // table the compression needs.
    return w.be16(f.compression).text(data).bytes;
}

std::string packBitsLiterals(const std::string& row)
{
    std::string out;
    // Splits the row into chunks of at most 128 bytes, each led by its length minus one: 300 bytes
    // give headers 127, 127 and 43.
    for (size_t at = 0; at < row.size(); at += 128) {
        const std::string chunk = row.substr(at, 128);
        out.push_back(char(chunk.size() - 1));
        out += chunk;
    }
    return out;
}

std::string hdrFile(const std::string& header, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgbe)
{
    ByteWriter w;
    w.text(header);
    // Scanlines the row header cannot describe are stored flat, as every
    // writer of the format does.
    if (width < 8 || width > 0x7fff) {
        for (uint8_t byte : rgbe)
            w.u8(byte);
        return w.bytes;
    }
    for (uint32_t y = 0; y < height; ++y) {
        // Each run-length row starts with the bytes 2, 2 and the width big-endian; width 8 gives
        // 02 02 00 08.
        w.u8(2).u8(2).be16(width);
        // Each component in literal packets of at most 128 bytes, their
        // count in front.
        for (int c = 0; c < 4; ++c) {
            for (uint32_t x = 0; x < width; x += 128) {
                // Width 300 gives packets of 128, 128 and 44 for each component.
                const uint32_t count = std::min(width - x, 128u);
                w.u8(count);
                // The input is interleaved, four bytes per pixel, so component c of pixel (i, y)
                // sits at (y * width + i) * 4 + c.
                for (uint32_t i = x; i < x + count; ++i)
                    w.u8(rgbe[(uint64_t(y) * width + i) * 4 + c]);
            }
        }
    }
    return w.bytes;
}

vesk::SmartReference<vesk::Image> patternImage(const vesk::ImageDesc& desc, uint32_t seed)
{
    vesk::SmartReference<vesk::Image> image = vesk::Image::create(desc);
    // The same seed yields the same bytes, so two calls with equal desc and seed build identical
    // images.
    uint32_t state = seed * 2654435761u + 1;
    // Visits every plane index below faces times mip levels in order, carrying one generator
    // across planes; a null image skips the loop and comes back null.
    for (unsigned i = 0; image && i < unsigned(image->desc.faces) * image->desc.mipLevels; ++i) {
        for (uint64_t b = 0; b < image->planes[i].size; ++b) {
            state = state * 1103515245u + 12345u;
            // Keeps bits 16 to 23 of the state, since uint8_t holds the low byte of state >> 16.
            image->planes[i].data[b] = uint8_t(state >> 16);
        }
    }
    return image;
}

const uint8_t* pixelAt(const vesk::Image& image, uint32_t x, uint32_t y, unsigned level, unsigned face)
{
    const vesk::Image::Plane& plane = *image.getPlane(level, face);
    // PixelFormatSizes is divided by 8 to give bytes per pixel, e.g. 4 for a 32-bit format; rows
    // are taken as plane.width pixels with no padding.
    const uint32_t bytes = cpr::PixelFormatSizes[image.desc.format] / 8;
    return plane.data + (uint64_t(y) * plane.width + x) * bytes;
}

std::string planeBytes(const vesk::Image& image, unsigned level, unsigned face)
{
    const vesk::Image::Plane& plane = *image.getPlane(level, face);
    return std::string(reinterpret_cast<const char*>(plane.data), plane.size);
}

bool samePixels(const vesk::Image& a, const vesk::Image& b)
{
    // The descriptions must agree in format, face count and level count; each plane is then
    // compared by its own width, height and bytes, which also catches differing image sizes.
    if (a.desc.format != b.desc.format || a.desc.faces != b.desc.faces || a.desc.mipLevels != b.desc.mipLevels)
        return false;
    for (unsigned level = 0; level < a.desc.mipLevels; ++level) {
        for (unsigned face = 0; face < a.desc.faces; ++face) {
            const vesk::Image::Plane& one = *a.getPlane(level, face);
            const vesk::Image::Plane& other = *b.getPlane(level, face);
            if (one.width != other.width || one.height != other.height ||
                planeBytes(a, level, face) != planeBytes(b, level, face))
                return false;
        }
    }
    return true;
}

std::vector<int> bytesAt(const vesk::SmartReference<vesk::Image>& image, uint32_t x, uint32_t y)
{
    // The first four bytes at (x, y), through pixelAt's default level and face, widened to int so
    // test output shows numbers.
    const uint8_t* p = pixelAt(*image, x, y);
    return {p[0], p[1], p[2], p[3]};
}

std::vector<float> floatsAt(const vesk::SmartReference<vesk::Image>& image, uint32_t x, uint32_t y)
{
    float rgba[4];
    // memcpy takes 16 bytes as four floats, so the pixel needs no float alignment; the format must
    // hold four floats per pixel.
    std::memcpy(rgba, pixelAt(*image, x, y), sizeof(rgba));
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

namespace {

std::string tgaFile(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, const std::string& body)
{
    vesk::TGAHeader header;
    header.imageType = type;
    header.width = width;
    header.height = height;
    header.pixelDepth = depth;
    // idLength 2 and the appended "id" put an image ID field before the body, so the reader must
    // skip it to find the pixels.
    header.idLength = 2;
    uint8_t bytes[vesk::TGAHeader::SIZE];
    header.write(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes)) + "id" + body;
}

std::string patternBytes(size_t count)
{
    std::string out;
    // Byte i is (i * 37 + 11) mod 256: i = 0, 1 and 7 give 11, 48 and 14.
    for (size_t i = 0; i < count; ++i)
        out.push_back(char(i * 37 + 11));
    return out;
}

std::string bytesOf(const vesk::SmartReference<vesk::Image>& image, ImageStreamWriter writer)
{
    std::string out;
    // The writer's result is ignored; the fixture holds whatever it wrote.
    writeImageBytes(writer, image, out);
    return out;
}

bool writePSDWithLayer(const vesk::SmartReference<vesk::Image>& image, vesk::Stream& stream)
{
    // Fits the PSD writer to ImageStreamWriter's two-argument form, with its extra flag set to
    // true.
    return vesk::ImageLoader::writeStreamPSD(image, stream, true);
}

} // namespace

std::vector<ImageFixture> imageFixtures()
{
    using vesk::ImageDesc;
    using vesk::ImageLoader;
    std::vector<ImageFixture> fixtures;
    // TGA: raw 24-bit, run-length 32-bit with both packet kinds, raw 16-bit.
    fixtures.push_back({"tga24", "tga", ImageLoader::readStreamTGA, tgaFile(2, 3, 2, 24, patternBytes(18))});
    // 0x82 is a run packet repeating one 4-byte pixel 3 times, and 0x04 a raw packet of 5 pixels
    // (20 bytes): together the 8 pixels of a 4 by 2 image.
    fixtures.push_back({"tga32rle", "tga", ImageLoader::readStreamTGA,
                        tgaFile(10, 4, 2, 32, "\x82" + patternBytes(4) + "\x04" + patternBytes(20))});
    fixtures.push_back({"tga16", "tga", ImageLoader::readStreamTGA, tgaFile(2, 2, 2, 16, patternBytes(8))});
    // BMP: 24 bits with row padding, 16 bits, 32 bits top-down.
    fixtures.push_back({"bmp24", "bmp", ImageLoader::readStreamBMP, bmpFile({3, 2, 24, 0, 40}, patternBytes(24))});
    fixtures.push_back({"bmp16", "bmp", ImageLoader::readStreamBMP, bmpFile({2, 2, 16, 0, 40}, patternBytes(8))});
    // The -2 is the height, written as its two's complement; 2 by 2 pixels at 4 bytes make 16.
    fixtures.push_back({"bmp32", "bmp", ImageLoader::readStreamBMP, bmpFile({2, -2, 32, 0, 124}, patternBytes(16))});
    // PFM: colour big-endian, grey little-endian.
    fixtures.push_back({"pfm3", "pfm", ImageLoader::readStreamPFM, "PF\n2 2\n1.0\n" + patternBytes(48)});
    fixtures.push_back({"pfm1", "pfm", ImageLoader::readStreamPFM, "Pf\n3 1\n-2.0\n" + patternBytes(12)});
    // Radiance: XYZE with an exposure, reversed rows, run-length scanlines.
    std::vector<uint8_t> rgbe(8 * 2 * 4);
    for (size_t i = 0; i < rgbe.size(); ++i)
        rgbe[i] = uint8_t(120 + i);
    // The resolution line gives height 2 and width 8, so hdrFile takes its run-length path.
    fixtures.push_back({"hdr", "hdr", ImageLoader::readStreamHDR,
                        hdrFile("#?RADIANCE\nFORMAT=32-bit_rle_xyze\nEXPOSURE=2\n\n-Y 2 +X 8\n", 8, 2, rgbe)});
    // DDS: what the writer makes (a BGRA8 chain, a BC1 cube, half floats),
    // and a 24-bit file with two levels.
    fixtures.push_back({"ddsBGRA8", "dds", ImageLoader::readStreamDDS,
                        bytesOf(patternImage(ImageDesc(4, 2, cpr::PIXEL_FORMAT_BGRA8, 0)), ImageLoader::writeStreamDDS)});
    fixtures.push_back({"ddsBC1cube", "dds", ImageLoader::readStreamDDS,
                        bytesOf(patternImage(ImageDesc(8, 8, cpr::PIXEL_FORMAT_BC1, 0, 6)), ImageLoader::writeStreamDDS)});
    fixtures.push_back({"ddsRGBAF16", "dds", ImageLoader::readStreamDDS,
                        bytesOf(patternImage(ImageDesc(2, 3, cpr::PIXEL_FORMAT_RGBAF16)), ImageLoader::writeStreamDDS)});
    DDSFields rgb24;
    rgb24.width = rgb24.height = 2;
    rgb24.mipCount = 2;
    rgb24.pfFlags = 0x40;
    rgb24.bitCount = 24;
    rgb24.masks[0] = 0xFF0000;
    rgb24.masks[1] = 0xFF00;
    rgb24.masks[2] = 0xFF;
    // Level 0, 2 by 2 at 3 bytes, is 12 bytes and level 1, 1 by 1, adds 3: hence 15 data bytes.
    fixtures.push_back({"dds24", "dds", ImageLoader::readStreamDDS, ddsFile(rgb24, patternBytes(15))});
    // PSD: what the writer makes with a layer, PackBits 8 and 16 bits, PSB.
    fixtures.push_back({"psdLayer", "psd", ImageLoader::readStreamPSD,
                        bytesOf(patternImage(ImageDesc(3, 2, cpr::PIXEL_FORMAT_BGRA8)), writePSDWithLayer)});
    PSDFields packed;
    packed.width = 3;
    packed.height = 2;
    packed.compression = 1;
    // Twelve zero bytes, a two-byte entry for each of the six rows written below, go before the
    // PackBits data.
    std::string rows(3 * 2 * 2, '\0');
    std::string data;
    // Each row is 3 bytes in one literal packet: header 2, then the bytes.
    for (int row = 0; row < 6; ++row)
        data += packBitsLiterals(patternBytes(3));
    fixtures.push_back({"psdPackBits", "psd", ImageLoader::readStreamPSD, psdFile(packed, rows + data)});
    PSDFields wide = packed;
    wide.bits = 16;
    wide.channels = 4;
    wide.version = 2;
    // With version 2 the five filler bytes of the layer section get a 64-bit length.
    wide.layersLength = 5;
    std::string wideData;
    // Each of the 8 rows (4 channels by 2 rows) is a run packet 0xFE, repeating the next byte 3
    // times, then 3 literal bytes: 6 bytes, three 16-bit samples.
    for (int row = 0; row < 8; ++row)
        wideData += "\xfe\x41" + packBitsLiterals(patternBytes(3));
    // The row table is 32 zero bytes, four for each of the 8 rows.
    fixtures.push_back({"psb16", "psb", ImageLoader::readStreamPSD, psdFile(wide, std::string(2 * 4 * 4, '\0') + wideData)});
    return fixtures;
}

std::vector<int> psdLayerAlpha(const std::string& bytes)
{
    bool inside = true;
    // inside turns false at the first read that would pass the end and stays false; later reads
    // give 0, and an empty result follows.
    auto bigEndian = [&](uint64_t at, int count) {
        uint64_t value = 0;
        inside = inside && at + count <= bytes.size();
        for (int i = 0; i < count && inside; ++i)
            value = (value << 8) | uint8_t(bytes[at + i]);
        return value;
    };
    // Fixed header offsets: height at 14, width at 18, bits per sample at 22 (16 bits gives 2
    // value bytes); the variable sections begin at 26.
    const uint64_t height = bigEndian(14, 4), width = bigEndian(18, 4), valueBytes = bigEndian(22, 2) / 8;
    // The colour-mode and image-resource sections, then the layer section.
    uint64_t at = 26;
    // Each section is a 4-byte length followed by that many bytes.
    for (int section = 0; section < 2; ++section)
        at += 4 + bigEndian(at, 4);
    // Needs a non-empty layer section whose layer count, 8 bytes in after the section length and
    // the layer-info length, is exactly 1.
    if (bigEndian(at, 4) == 0 || bigEndian(at + 8, 2) != 1)
        return {};
    // The layer's rectangle, its channel records (id, length), blending
    // (signature, mode, opacity, clipping, flags, filler), extra data.
    at += 10 + 16;
    const uint64_t channels = bigEndian(at, 2);
    std::vector<uint64_t> lengths;
    for (uint64_t c = 0; c < channels; ++c)
        lengths.push_back(bigEndian(at + 2 + c * 6 + 2, 4));
    // Skips the count, the records and the 12 blending bytes (4 + 4 + 1 + 1 + 1 + 1).
    at += 2 + channels * 6 + 12;
    // Then the extra data, by its 4-byte length.
    at += 4 + bigEndian(at, 4);
    // The alpha is the last channel, after a compression field.
    for (uint64_t c = 0; c + 1 < channels; ++c)
        at += lengths[c];
    // Only raw data (compression 0) of 8- or 16-bit values is read; an earlier overrun also ends
    // here with an empty result.
    if (channels == 0 || bigEndian(at, 2) != 0 || !inside || (valueBytes != 1 && valueBytes != 2))
        return {};
    at += 2;
    // File rows run top first and the vector bottom first: with height 2 and width 3, file row 0,
    // x 0 goes to index 3.
    std::vector<int> alpha(width * height);
    for (uint64_t row = 0; row < height && inside; ++row)
        for (uint64_t x = 0; x < width; ++x)
            alpha[(height - 1 - row) * width + x] = int(bigEndian(at + (row * width + x) * valueBytes, int(valueBytes)));
    return inside ? alpha : std::vector<int>();
}

} // namespace corvane_test
