// Reads an image file of any readable type and prints its shape, or writes
// it as another type, converting its pixels to a format that type's writer
// takes. Uses the system's own image functions and nothing else.
//
//   imgconv --info FILE   prints "WIDTH HEIGHT FORMAT LEVELS FACES"
//   imgconv IN OUT        converts; exit status 0 on success, 1 on failure,
//                         2 for bad arguments
//
// The log's lines go to standard error, so that standard output holds only
// the result.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/core/CommandLine.h"
#include "corvane/platform/core/FileSizeSignal.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/core/Log.h"
#include "cpr/src/PixelFormat.h"

namespace {

using vesk::FileType;
using vesk::Image;
using vesk::SmartReference;

// A format that keeps every source format as it is.
constexpr uint8_t KEEP = cpr::PIXEL_FORMAT_COUNT;

// What each writable type takes. PSD takes 16 bits from 16-bit sources.
// TGA and PNG files store colour and alpha apart (straight alpha).
struct Target
{
    FileType::Type type;
    uint8_t format;
    uint8_t formatFrom16Bit;
    bool straightAlpha;
};

constexpr Target sTargets[] = {
    {FileType::TYPE_TGA, cpr::PIXEL_FORMAT_BGRA8, cpr::PIXEL_FORMAT_BGRA8, true},
    {FileType::TYPE_PNG, cpr::PIXEL_FORMAT_BGRA8, cpr::PIXEL_FORMAT_BGRA8, true},
    {FileType::TYPE_JPG, cpr::PIXEL_FORMAT_BGRA8, cpr::PIXEL_FORMAT_BGRA8, false},
    {FileType::TYPE_PFM, cpr::PIXEL_FORMAT_RGBAF32, cpr::PIXEL_FORMAT_RGBAF32, false},
    {FileType::TYPE_PSD, cpr::PIXEL_FORMAT_BGRA8, cpr::PIXEL_FORMAT_RGBA16, false},
    {FileType::TYPE_DDS, KEEP, KEEP, false},
};

// The library codecs (PNG, JPEG, TIFF) give colour premultiplied by alpha.
constexpr FileType::Type sPremultipliedSources[] = {FileType::TYPE_PNG, FileType::TYPE_JPG, FileType::TYPE_TIF};

const Target* findTarget(const char* path)
{
    for (const Target& target : sTargets)
        if (FileType::fileIsOfType(path, target.type))
            return &target;
    return nullptr;
}

// Premultiplied colour written into a file of straight alpha would darken
// every pixel that is not opaque: it is divided by alpha first.
bool needsStraightAlpha(const char* in, const char* out)
{
    const Target* target = findTarget(out);
    if (!target || !target->straightAlpha)
        return false;
    for (FileType::Type type : sPremultipliedSources)
        if (FileType::fileIsOfType(in, type))
            return true;
    return false;
}

bool isFloat(uint8_t format)
{
    switch (format) {
    case cpr::PIXEL_FORMAT_RGBAF16:
    case cpr::PIXEL_FORMAT_RGBAF32:
    case cpr::PIXEL_FORMAT_RF16:
    case cpr::PIXEL_FORMAT_RGF16:
    case cpr::PIXEL_FORMAT_RF32:
    case cpr::PIXEL_FORMAT_RGF32:
    case cpr::PIXEL_FORMAT_R11G11B10F:
        return true;
    default:
        return false;
    }
}

bool is16Bit(uint8_t format)
{
    return format == cpr::PIXEL_FORMAT_RGBA16 || format == cpr::PIXEL_FORMAT_R16;
}

// The format the output's writer takes; KEEP when the type has no writer,
// which then says so itself.
uint8_t getTargetFormat(const char* path, uint8_t source)
{
    const Target* target = findTarget(path);
    if (!target)
        return KEEP;
    return is16Bit(source) ? target->formatFrom16Bit : target->format;
}

// Rows of a plane converted at a time below: a band of floats a few MiB
// large for the widest pictures.
constexpr uint64_t BAND_ROWS = 64;

// One band of linear float rows, sRGB-encoded and narrowed to the target
// format: null when a conversion fails.
SmartReference<Image> encodeBand(const uint8_t* rows, uint32_t width, uint32_t count, uint8_t source, uint8_t target)
{
    const SmartReference<Image> band = Image::create(vesk::ImageDesc(width, count, source));
    if (!band)
        return {};
    std::memcpy(band->planes[0].data, rows, band->planes[0].size);
    const SmartReference<Image> linear = vesk::ImageEditor::convertPixelFormat(band, cpr::PIXEL_FORMAT_RGBAF32);
    if (!linear)
        return {};
    float* rgba = reinterpret_cast<float*>(linear->planes[0].data);
    for (uint64_t n = linear->planes[0].size / 16; n > 0; --n, rgba += 4)
        vesk::ColorSpace::linearTosRGB(rgba, rgba);
    return vesk::ImageEditor::convertPixelFormat(linear, target);
}

// Linear float pixels become sRGB-encoded before they are narrowed to bytes,
// a band of rows at a time: the float copy the encoding works on is never
// larger than a band, so a large picture is held only as read and as
// written.
SmartReference<Image> encodeFloatAsSRGB(const SmartReference<Image>& image, uint8_t target)
{
    vesk::ImageDesc desc = image->desc;
    desc.format = target;
    const SmartReference<Image> encoded = Image::create(desc);
    for (unsigned i = 0; encoded && i < unsigned(desc.faces) * desc.mipLevels; ++i) {
        const Image::Plane& from = image->planes[i];
        const Image::Plane& to = encoded->planes[i];
        const uint64_t rows = uint64_t(from.height) * from.depth;
        const uint64_t fromRowBytes = from.size / rows, toRowBytes = to.size / rows;
        for (uint64_t first = 0; first < rows; first += BAND_ROWS) {
            const uint32_t count = uint32_t(std::min(BAND_ROWS, rows - first));
            const SmartReference<Image> band =
                encodeBand(from.data + first * fromRowBytes, from.width, count, image->desc.format, target);
            if (!band)
                return {};
            std::memcpy(to.data + first * toRowBytes, band->planes[0].data, count * toRowBytes);
        }
    }
    return encoded;
}

SmartReference<Image> convertFor(const SmartReference<Image>& image, const char* path)
{
    const uint8_t source = image->desc.format;
    const uint8_t target = getTargetFormat(path, source);
    if (target == KEEP || target == source)
        return image;
    const bool encode = isFloat(source) && !isFloat(target);
    SmartReference<Image> converted = encode ? encodeFloatAsSRGB(image, target)
                                             : vesk::ImageEditor::convertPixelFormat(image, target);
    if (!converted)
        vesk::Log::error("cannot convert %s pixels to %s for %s", cpr::PixelFormatNames[source],
                         cpr::PixelFormatNames[target], path);
    return converted;
}

int printInfo(const char* path, FILE* out)
{
    const SmartReference<Image> image = vesk::ImageLoader::readFile(path);
    if (!image)
        return 1;
    std::fprintf(out, "%u %u PIXEL_FORMAT_%s %u %u\n", image->desc.width, image->desc.height,
                 cpr::PixelFormatNames[image->desc.format], unsigned(image->desc.mipLevels),
                 unsigned(image->desc.faces));
    return 0;
}

int convert(const char* in, const char* out)
{
    const SmartReference<Image> image = vesk::ImageLoader::readFile(in);
    if (!image)
        return 1;
    // The codecs premultiply the bytes as stored, so the division is too.
    if (needsStraightAlpha(in, out) && !vesk::ImageEditor::predivideAlpha(image, false)) {
        vesk::Log::error("cannot divide %s pixels by alpha for %s", cpr::PixelFormatNames[image->desc.format], out);
        return 1;
    }
    const SmartReference<Image> converted = convertFor(image, out);
    return converted && vesk::ImageLoader::writeFile(converted, out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    vesk::FileSizeSignal::ignore();
    const vesk::CommandLine line(argc, argv, {{"--info", vesk::CommandLine::OPTION_PATH}});
    const std::string usage = "usage: imgconv --info FILE | imgconv IN OUT";
    if (const int status = line.answer(usage); status != vesk::CommandLine::GO_ON)
        return status;
    const std::vector<std::string>& paths = line.getOperands();
    const bool info = line.has("--info");
    if (info ? !paths.empty() : paths.size() != 2)
        return vesk::CommandLine::refuse(usage);
    // The result keeps the real standard output; the log writes to it too,
    // so that goes to standard error.
    FILE* result = fdopen(dup(STDOUT_FILENO), "w");
    if (!result || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 1;
    const int status =
        info ? printInfo(line.value("--info").c_str(), result) : convert(paths[0].c_str(), paths[1].c_str());
    std::fclose(result);
    return status;
}
