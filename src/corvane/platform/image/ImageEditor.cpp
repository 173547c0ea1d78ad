/*
 * Whole-image edits that pass pixels through float RGBA. In-place operations decode each plane
 * with an ImageReader, change the values and encode them back with an ImageWriter into the same
 * bytes. Resizing, format changes and cube-map building instead create a new Image and fill it
 * through ImageSampler, ImageResampler or per-texel reads and writes. Most operations check the
 * converters they need before allocating or changing pixels. Planes are walked face-major, faces x
 * mipLevels in all, so an image and a same-layout copy share plane indices. Mipmap generation
 * relies on ascending levels, each one read from the level above.
 */
#include "corvane/platform/image/ImageEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/image/CubeMapSeams.h"
#include "corvane/platform/image/CubeSampler.h"
#include "corvane/platform/image/ImageResampler.h"
#include "corvane/platform/image/ImageSampler.h"
#include "corvane/platform/image/VerticalFlip.h"
#include "cpr/src/PixelFormat.h"

namespace vesk {

namespace {

uint64_t getSliceBytes(const ImageSampler& sampler)
{
    // Widened to 64 bits before multiplying: 16384 x 16384 texels at 16 bytes is 2^32 bytes, which
    // would wrap in 32-bit arithmetic.
    return uint64_t(sampler.width) * sampler.height * sampler.bytesPerPixel;
}

// The same sampler moved to a later slice of a volume plane.
ImageSampler atSlice(ImageSampler sampler, uint32_t slice)
{
    // Slices lie back to back within a plane, so slice 2 of a 4 x 4 plane at 4 bytes per pixel
    // starts 2 x 64 = 128 bytes in. The sampler is taken by value, so the caller's copy still
    // points at slice 0.
    sampler.data += slice * getSliceBytes(sampler);
    return sampler;
}

bool hasConverters(uint8_t format, bool sRGB)
{
    // Both directions are needed because every caller that checks this both reads and writes
    // pixels in that format.
    return ImageReader(format, sRGB).convert && ImageWriter(format, sRGB).convert;
}

// Reads count pixels, lets change change each and writes them, in runs
// through the row converters. Source and target may be the same bytes.
template <typename Change>
void convertPixels(const uint8_t* from, uint32_t fromBytes, uint8_t* to, uint32_t toBytes, uint64_t count,
                   ImageReader reader, ImageWriter writer, Change change)
{
    // 256 pixels of four floats each keep the scratch buffer at 4 KiB on the stack.
    constexpr uint32_t run = 256;
    float rgba[run * 4];
    for (uint64_t done = 0; done < count; done += run) {
        // Only the last run is shorter. For example, a count of 600 gives runs of 256, 256 and 88.
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count - done, run));
        // A whole run is read into rgba before any of it is written. This is what lets from and to
        // be the same bytes when both pixel sizes match.
        reader.convertRow(from + done * fromBytes, rgba, n);
        for (uint32_t i = 0; i < n; ++i)
            change(&rgba[4 * i]);
        writer.convertRow(rgba, to + done * toBytes, n);
    }
}

// The same over every plane of an image; false, with nothing changed, when
// the format lacks either converter.
template <typename Change>
bool transformImage(const Image& image, bool sRGBRead, bool sRGBWrite, Change change)
{
    const ImageReader reader(image.desc.format, sRGBRead);
    const ImageWriter writer(image.desc.format, sRGBWrite);
    if (!reader.convert || !writer.convert)
        return false;
    // PixelFormatSizes holds bits per pixel. Dividing the plane size by this byte count gives the
    // pixel count of each plane.
    const uint32_t bytes = cpr::PixelFormatSizes[image.desc.format] / 8;
    for (unsigned i = 0; i < unsigned(image.desc.faces) * image.desc.mipLevels; ++i) {
        const Image::Plane& plane = image.planes[i];
        convertPixels(plane.data, bytes, plane.data, bytes, plane.size / bytes, reader, writer, change);
    }
    return true;
}


// Block rows swap as whole rows of blocks; inside each block the pixel rows
// reverse. A level under 4 texels high uses only its first rows of each
// block, so only those reverse: 2 high swaps rows 0 and 1, 3 high rows 0
// and 2, 1 high stays as it is.
void flipBlockPlane(const Image::Plane& plane, uint8_t format)
{
    // Bytes of one row of blocks. A width of 10 rounds up to 3 blocks per row.
    const uint64_t rowBytes = (uint64_t(plane.width) + 3) / 4 * VerticalFlip::getBlockBytes(format);
    // A height of 10 likewise gives 3 block rows, the last one only partly used.
    const uint64_t blockRows = (uint64_t(plane.height) + 3) / 4;
    for (uint32_t slice = 0; slice < plane.depth; ++slice)
        VerticalFlip::reverseRows(plane.data + slice * rowBytes * blockRows, rowBytes, blockRows);
    // Runs once over the whole plane, every slice included. The used-row count is capped at 4, the
    // height of a block.
    VerticalFlip::reverseRowsInBlocks(plane.data, plane.size, format, std::min(plane.height, 4u));
}

// The average of four sRGB bytes, taken on 16-bit linear values and encoded
// back by interpolating between neighbouring entries of the 2048-step table,
// rounded half up.
uint8_t averageSRGB(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const auto& linear = ColorSpace::sLinearColorLUT16;
    const uint32_t sum = uint32_t(linear[a]) + linear[b] + linear[c] + linear[d];
    // The sum of four 16-bit values fits in 18 bits, so sum >> 7 (the average >> 5) picks one of
    // 2048 entries, and the next 5 bits of the average give the position between that entry and
    // the next. For example, a sum of 100000 averages to 25000, giving index 781 and fraction 8.
    const uint32_t index = (sum >> 7) & 2047;
    const uint32_t fraction = (sum >> 2) & 31;
    const uint32_t low = ColorSpace::sLinearColorLUT8[index];
    // Clamped so that the top entry interpolates towards itself rather than past the table.
    const uint32_t high = ColorSpace::sLinearColorLUT8[std::min(index + 1, 2047u)];
    const uint32_t step = (high - low) * fraction;
    // Bit 4 of step is the half to round up. A gap of 6 with fraction 8 gives step 48, so the
    // result is low + 1 + 1, where the exact value is low + 1.5.
    return static_cast<uint8_t>(low + (step >> 5) + ((step >> 4) & 1));
}

// The common 8-bit case of an exact halving, on integers only.
void boxHalveBGRA8(const ImageSampler& source, const ImageSampler& target, bool sRGB)
{
    for (uint32_t y = 0; y < target.height; ++y) {
        // Each target row reads source rows 2y and 2y + 1. Within them, each target pixel takes
        // the 2 x 2 block starting at pixel 2x, stepping 8 source bytes and 4 target bytes per
        // pixel.
        const uint8_t* low = source.getPixel(0, 2 * y);
        const uint8_t* high = source.getPixel(0, 2 * y + 1);
        uint8_t* out = target.getPixel(0, y);
        for (uint32_t x = 0; x < target.width; ++x, low += 8, high += 8, out += 4) {
            for (int c = 0; c < 4; ++c) {
                // Alpha is always a plain average, even with sRGB on. The plain average truncates:
                // 1 + 2 + 2 + 2 = 7 gives 7 >> 2 = 1.
                if (sRGB && c < 3)
                    out[c] = averageSRGB(low[c], low[c + 4], high[c], high[c + 4]);
                else
                    out[c] = static_cast<uint8_t>((low[c] + low[c + 4] + high[c] + high[c + 4]) >> 2);
            }
        }
    }
}

// Fills one level from the level above. Volume levels take each slice from
// the nearest slice above.
bool generateLevel(const SmartReference<Image>& image, bool sRGB, unsigned face, unsigned level)
{
    const ImageSampler source(image, sRGB, level - 1, face);
    const ImageSampler target(image, sRGB, level, face);
    const uint32_t sourceDepth = image->getPlane(level - 1, face)->depth;
    // Only exact halvings take the integer path. For example, 6 x 4 to 3 x 2 does, while 5 x 4 to
    // 2 x 2 goes through the resampler.
    const bool box = image->desc.format == cpr::PIXEL_FORMAT_BGRA8 && source.width == 2 * target.width &&
                     source.height == 2 * target.height;
    for (uint32_t slice = 0; slice < image->getPlane(level, face)->depth; ++slice) {
        // Target slice s reads source slice 2s, clamped to the last one. A depth of 5 halved to 2
        // reads slices 0 and 2, and a source with one slice is always read at slice 0.
        const ImageSampler from = atSlice(source, std::min(2 * slice, sourceDepth - 1));
        const ImageSampler to = atSlice(target, slice);
        if (box)
            boxHalveBGRA8(from, to, sRGB);
        else if (!ImageResampler::resample(from, to, ImageResampler::PATTERN_CENTRE))
            return false;
    }
    return true;
}

// The cell of a cross picture each cube face is cut from, in face-sized
// units from the bottom-left, and whether the face is turned by 180 degrees.
struct CrossFace
{
    uint32_t column;
    uint32_t row;
    bool turned;
};

// Indexed by vertical (0 or 1), then by face in the order +X, -X, +Y, -Y, +Z, -Z.
constexpr CrossFace sCrossFaces[2][6] = {
    // Horizontal: -X, -Z, +X, +Z across the middle row, +Y above -Z, -Y below.
    {{2, 1, true}, {0, 1, true}, {1, 2, false}, {1, 0, false}, {3, 1, true}, {1, 1, true}},
    // Vertical: +Y at the top, then -X, -Z, +X, then -Y, then +Z at the bottom.
    {{2, 2, true}, {0, 2, true}, {1, 3, false}, {1, 1, false}, {1, 0, false}, {1, 2, true}},
};

// Moves each of the texels by weight towards their average.
void meldTexels(const CubeSampler& cube, const CubeMapSeams::Texel* texels, int count, float weight)
{
    // Room for three texels, the most any caller passes: two along an edge, three at a corner.
    float values[3][4];
    float average[4] = {0, 0, 0, 0};
    // All texels are read before any is written, so each write cannot feed back into the average.
    for (int i = 0; i < count; ++i) {
        cube.faces[texels[i].face].read(texels[i].column, texels[i].row, values[i]);
        for (int c = 0; c < 4; ++c)
            average[c] += values[i][c];
    }
    for (float& c : average)
        c /= static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c)
            values[i][c] = (1.0f - weight) * values[i][c] + weight * average[c];
        cube.faces[texels[i].face].write(texels[i].column, texels[i].row, values[i]);
    }
}

void meldLevel(const CubeSampler& cube, float weight)
{
    // Face 0 stands for every face; the caller has required six square faces.
    const uint32_t size = cube.faces[0].width;
    for (const CubeMapSeams::Edge& edge : CubeMapSeams::edges) {
        // The end texels belong to the corners; a face of 1 or 2 texels has
        // no others.
        for (uint32_t k = 1; k + 1 < size; ++k) {
            // Pairs the k-th texel of faceA's side with the texel across the seam. For a size of
            // 4, k runs over 1 and 2 only.
            const CubeMapSeams::Texel pair[2] = {CubeMapSeams::getSideTexel(edge.faceA, edge.sideA, k, size),
                                                 CubeMapSeams::getPartnerTexel(edge, k, size)};
            meldTexels(cube, pair, 2, weight);
        }
    }
    // Corner texels are left out of the edge loop above and melded here once each, across their
    // three faces.
    for (const auto& corner : CubeMapSeams::corners) {
        const CubeMapSeams::Texel texels[3] = {CubeMapSeams::getCornerTexel(corner[0], size),
                                               CubeMapSeams::getCornerTexel(corner[1], size),
                                               CubeMapSeams::getCornerTexel(corner[2], size)};
        meldTexels(cube, texels, 3, weight);
    }
}

// The panorama position a cube texel's direction looks at: longitude along
// u (the centre column faces +X, u grows towards +Z), latitude along v (the
// last stored row is +Y).
void getPanoramaPosition(const float* direction, float& u, float& v)
{
    constexpr float inverseTwoPi = static_cast<float>(0.5 / MathUtil::sPiDouble);
    constexpr float inversePi = static_cast<float>(1.0 / MathUtil::sPiDouble);
    // Only the latitude needs the length; atan2 gives the same angle for any scaling of x and z.
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // atan2 lies in (-pi, pi], so u lands in (0, 1]. Direction (1, 0, 0) gives longitude 0 and u =
    // 0.5, the centre column.
    const float longitude = std::atan2(direction[2], direction[0]);
    const float latitude = std::asin(direction[1] / length);
    // asin lies in [-pi/2, pi/2], so v lands in [0, 1]. Straight up (0, 1, 0) gives v = 1.
    u = static_cast<float>(double(longitude) * inverseTwoPi + 0.5);
    v = static_cast<float>(double(latitude) * inversePi + 0.5);
}

} // namespace

bool ImageEditor::flipVertical(const SmartReference<Image>& image)
{
    // These two formats are refused before anything is touched, as are null images.
    if (!image || image->desc.format == cpr::PIXEL_FORMAT_BC6H || image->desc.format == cpr::PIXEL_FORMAT_BC7)
        return false;
    const uint8_t format = image->desc.format;
    for (unsigned i = 0; i < unsigned(image->desc.faces) * image->desc.mipLevels; ++i) {
        const Image::Plane& plane = image->planes[i];
        // Block formats need whole blocks moved and their inner rows reversed, which a plain row
        // swap cannot do.
        if (cpr::isCompressedFormat(cpr::PixelFormat(format))) {
            flipBlockPlane(plane, format);
            continue;
        }
        const uint64_t rowBytes = uint64_t(plane.width) * (cpr::PixelFormatSizes[format] / 8);
        // Rows reverse within each slice of a volume plane; the slices themselves stay in order.
        for (uint32_t slice = 0; slice < plane.depth; ++slice)
            VerticalFlip::reverseRows(plane.data + slice * rowBytes * plane.height, rowBytes, plane.height);
    }
    return true;
}

bool ImageEditor::swizzle(const SmartReference<Image>& image, const unsigned map[4])
{
    if (!image)
        return false;
    // The identity map succeeds without reading or writing any pixel, even for formats without
    // converters.
    if (map[0] == 0 && map[1] == 1 && map[2] == 2 && map[3] == 3)
        return true;
    // An entry above 3 would index past the four channels, so the whole call is refused first.
    if (std::any_of(map, map + 4, [](unsigned channel) { return channel > 3; }))
        return false;
    return transformImage(*image, false, false, [map](float* rgba) {
        // Copied first so that writing one channel cannot change the input of a later one. For
        // example, {3, 2, 1, 0} would otherwise read back an overwritten channel 0 at k = 3.
        const float in[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
        for (int k = 0; k < 4; ++k)
            rgba[k] = in[map[k]];
    });
}

SmartReference<Image> ImageEditor::resize(const SmartReference<Image>& image, unsigned width, unsigned height,
                                          bool sRGB, uint8_t format)
{
    if (!image || width == 0 || height == 0)
        return {};
    // An out-of-range format keeps the source's format rather than failing.
    if (format >= cpr::PIXEL_FORMAT_COUNT)
        format = image->desc.format;
    // Both converters are checked before the new image is allocated. Only level 0 of face 0 is
    // tested as a source.
    if (!ImageSampler(image, sRGB, 0, 0).isUsable() || !ImageWriter(format, sRGB).convert)
        return {};
    SmartReference<Image> result =
        Image::create(ImageDesc(width, height, format, 1, image->desc.faces, image->desc.depth));
    if (!result)
        return {};
    for (unsigned face = 0; face < image->desc.faces; ++face) {
        const ImageSampler source(image, sRGB, 0, face);
        const ImageSampler target(result, sRGB, 0, face);
        // Depth is not resized: each slice is resampled on its own into the slice of the same
        // index. Only level 0 of the source is read, and the result has one level.
        for (uint32_t slice = 0; slice < image->desc.depth; ++slice)
            if (!ImageResampler::resample(atSlice(source, slice), atSlice(target, slice),
                                          ImageResampler::PATTERN_FOOTPRINT))
                return {};
    }
    return result;
}

bool ImageEditor::generateMipmaps(const SmartReference<Image>& image, bool sRGB)
{
    // The converter check comes before allocateMipmaps, so a format that cannot be filtered leaves
    // the chain as it was.
    if (!image || !hasConverters(image->desc.format, sRGB) || !image->allocateMipmaps())
        return false;
    // Levels must go in ascending order, since generateLevel reads level - 1, which the previous
    // pass filled.
    for (unsigned face = 0; face < image->desc.faces; ++face)
        for (unsigned level = 1; level < image->desc.mipLevels; ++level)
            if (!generateLevel(image, sRGB, face, level))
                return false;
    return true;
}

SmartReference<Image> ImageEditor::convertPixelFormat(const SmartReference<Image>& image, uint8_t format)
{
    if (!image || format >= cpr::PIXEL_FORMAT_COUNT)
        return {};
    // Read and written without sRGB coding, so the stored values carry over unchanged in meaning.
    const ImageReader reader(image->desc.format, false);
    const ImageWriter writer(format, false);
    if (!reader.convert || !writer.convert)
        return {};
    ImageDesc desc = image->desc;
    desc.format = format;
    // A description asking for mipLevels other than 1 would get the full chain. Creating one level
    // and then growing to the source's exact count matches a partial chain too.
    desc.mipLevels = 1;
    SmartReference<Image> result = Image::create(desc);
    if (!result || !result->allocateChain(image->desc.mipLevels))
        return {};
    const uint32_t sourceBytes = cpr::PixelFormatSizes[image->desc.format] / 8;
    const uint32_t targetBytes = cpr::PixelFormatSizes[format] / 8;
    // The copy shares the source's faces and level sizes, so plane i of one matches plane i of the
    // other. Its pixel count comes from the source's plane size.
    for (unsigned i = 0; i < unsigned(desc.faces) * result->desc.mipLevels; ++i)
        convertPixels(image->planes[i].data, sourceBytes, result->planes[i].data, targetBytes,
                      image->planes[i].size / sourceBytes, reader, writer, [](float*) {});
    return result;
}

bool ImageEditor::sRGBToLinear(const SmartReference<Image>& image)
{
    // Decoding on read but not encoding on write leaves linear values in the same format.
    return image && transformImage(*image, true, false, [](float*) {});
}

bool ImageEditor::predivideAlpha(const SmartReference<Image>& image, bool sRGB)
{
    // Alpha 0 sets the colour to 0. For example, (0.25, 0.5, 0, 0.5) becomes (0.5, 1, 0, 0.5).
    return image && transformImage(*image, sRGB, sRGB, [](float* rgba) {
        // A NaN alpha divides like any other.
        for (int c = 0; c < 3; ++c)
            rgba[c] = rgba[3] == 0.0f ? 0.0f : rgba[c] / rgba[3];
    });
}

unsigned ImageEditor::getPanoramaFaceSize(unsigned width)
{
    // The result is always a power of two from 2 to 2048.
    uint64_t size = 2;
    // Widths under 12 stay at 2. At 12 or more, the quarter is at least 3, so quarter - size
    // cannot wrap inside the loop.
    if (width >= 12) {
        const uint64_t quarter = width / 4;
        // Doubles until the size is within width / 16 of a quarter of the width, or reaches that
        // quarter. Width 600 (quarter 150, margin 37) stops at 128, and width 1024 (quarter 256)
        // reaches 256.
        while (quarter - size > width / 16) {
            size *= 2;
            if (size >= quarter)
                break;
        }
    }
    // The cap applies last, so very wide panoramas give faces of 2048.
    return static_cast<unsigned>(std::min<uint64_t>(size, 2048));
}

SmartReference<Image> ImageEditor::convertPanoramaToCubeMap(const SmartReference<Image>& image, uint8_t format,
                                                            bool sRGB)
{
    if (!image)
        return {};
    if (format >= cpr::PIXEL_FORMAT_COUNT)
        format = image->desc.format;
    const ImageSampler panorama(image, sRGB, 0, 0);
    if (!panorama.isUsable() || !hasConverters(format, sRGB))
        return {};
    const unsigned size = getPanoramaFaceSize(image->desc.width);
    SmartReference<Image> cube = Image::create(ImageDesc(size, size, format, 1, 6));
    if (!cube)
        return {};
    for (unsigned face = 0; face < 6; ++face) {
        const ImageSampler target(cube, sRGB, 0, face);
        for (uint32_t row = 0; row < size; ++row) {
            for (uint32_t column = 0; column < size; ++column) {
                float direction[3], u, v, rgba[4];
                // Texel centres map into [-1, 1]. With a size of 4, column 0 sits at 2 x 0.5 / 4 -
                // 1 = -0.75.
                CubeSampler::getFaceDirection(face, 2 * (column + 0.5f) / size - 1, 2 * (row + 0.5f) / size - 1,
                                              direction);
                getPanoramaPosition(direction, u, v);
                // Only level 0 of face 0 of the panorama is sampled.
                panorama.sampleBilinear(rgba, u, v);
                target.write(column, row, rgba);
            }
        }
    }
    return cube;
}

SmartReference<Image> ImageEditor::convertCrossToCubeMap(const SmartReference<Image>& image, bool vertical,
                                                         uint8_t format)
{
    if (!image)
        return {};
    const uint64_t width = image->desc.width;
    const uint64_t height = image->desc.height;
    // The products are taken in 64 bits. A horizontal 1024 x 768 passes (3072 = 3072), as does a
    // vertical 768 x 1024, and both give faces of 256.
    if (vertical ? 4 * width != 3 * height : 3 * width != 4 * height)
        return {};
    const uint32_t size = static_cast<uint32_t>((vertical ? height : width) / 4);
    if (format >= cpr::PIXEL_FORMAT_COUNT)
        format = image->desc.format;
    // Texels are copied one to one without filtering, so no sRGB decoding is asked for.
    const ImageSampler source(image, false, 0, 0);
    if (!source.isUsable() || !hasConverters(format, false))
        return {};
    SmartReference<Image> cube = Image::create(ImageDesc(size, size, format, 1, 6));
    if (!cube)
        return {};
    for (unsigned face = 0; face < 6; ++face) {
        const CrossFace& cell = sCrossFaces[vertical][face];
        const ImageSampler target(cube, false, 0, face);
        for (uint32_t j = 0; j < size; ++j) {
            for (uint32_t i = 0; i < size; ++i) {
                float rgba[4];
                source.read(cell.column * size + i, cell.row * size + j, rgba);
                // A turned cell is written with both axes reversed, the 180-degree turn its table
                // entry records.
                if (cell.turned)
                    target.write(size - 1 - i, size - 1 - j, rgba);
                else
                    target.write(i, j, rgba);
            }
        }
    }
    return cube;
}

bool ImageEditor::meldCubeMapEdges(const SmartReference<Image>& image, float weight, bool sRGB)
{
    if (!image || image->desc.faces != 6 || image->desc.width != image->desc.height ||
        !hasConverters(image->desc.format, sRGB))
        return false;
    // Written so that a NaN weight counts as 0.
    const float clamped = weight > 0.0f ? std::min(weight, 1.0f) : 0.0f;
    // Each level is melded on its own, at its own face size, with the same clamped weight.
    for (unsigned level = 0; level < image->desc.mipLevels; ++level)
        meldLevel(CubeSampler(image, sRGB, level), clamped);
    return true;
}

} // namespace vesk
