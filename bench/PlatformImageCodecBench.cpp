// Decoding 4096 x 4096 PNG, JPEG and half-float OpenEXR pictures through
// the system's readers beside the library's own raw decode of the same bytes
// (RGBA, top row first, into fresh uninitialised memory, JPEG rows 16 at a
// call as our reader takes them) and, for PNG and JPEG, beside stb_image.
// Every side runs once untimed, then each iteration times all of them in
// turn, the first moving round (see BenchCompare.h). The counters report
// overhead = ours / raw (goal: at most 1.10 for PNG, 1.15 for JPEG) and
// vs_stb = ours / stb_image (goal: at most 1.0); peak_MiB is the resident
// memory one read of ours adds, beside image_MiB, the image it makes (goal:
// at most 1.5 times).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include <OpenEXR/ImfRgbaFile.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include "BenchCompare.h"
#include "BenchScratch.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "cpr/src/PixelFormat.h"

namespace {

using vesk::Image;
using vesk::SmartReference;

constexpr uint32_t kSide = 4096;

// Smooth colour with a little noise, as photographs and painted textures
// have, and alpha over the whole range so the reader premultiplies
// nearly every pixel.
SmartReference<Image> makePicture()
{
    SmartReference<Image> image = Image::create(vesk::ImageDesc(kSide, kSide, cpr::PIXEL_FORMAT_BGRA8));
    uint32_t noise = 12345;
    uint8_t* pixel = image->planes[0].data;
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x, pixel += 4) {
            noise = noise * 1664525u + 1013904223u;
            const uint32_t grain = noise >> 29;
            pixel[0] = uint8_t((x >> 4) + grain);
            pixel[1] = uint8_t((y >> 4) + grain);
            pixel[2] = uint8_t(((x + y) >> 5) + grain);
            pixel[3] = uint8_t(64 + (x >> 5));
        }
    }
    return image;
}

std::string encode(bool png)
{
    const SmartReference<Image> picture = makePicture();
    vesk::MemoryWriteStream stream(64 << 20, 16 << 20);
    if (png)
        vesk::ImageLoader::writeStreamPNG(picture, stream);
    else
        vesk::ImageLoader::writeStreamJPG(picture, stream, 0.95f);
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.length()));
}

const std::string& pngFile()
{
    static const std::string bytes = encode(true);
    return bytes;
}

const std::string& jpegFile()
{
    static const std::string bytes = encode(false);
    return bytes;
}

// Memory as the readers get it: fresh from the allocator, never written.
std::unique_ptr<uint8_t[]> uninitialised(size_t bytes)
{
    return std::unique_ptr<uint8_t[]>(new uint8_t[bytes]);
}

void decodeRawPNG(const std::string& bytes)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&png, bytes.data(), bytes.size());
    png.format = PNG_FORMAT_RGBA;
    const std::unique_ptr<uint8_t[]> pixels = uninitialised(PNG_IMAGE_SIZE(png));
    png_image_finish_read(&png, nullptr, pixels.get(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.get());
}

void decodeRawJPEG(const std::string& bytes)
{
    jpeg_decompress_struct info = {};
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const size_t rowBytes = size_t(info.output_width) * 4;
    const std::unique_ptr<uint8_t[]> pixels = uninitialised(rowBytes * info.output_height);
    constexpr JDIMENSION kBatch = 16;
    while (info.output_scanline < info.output_height) {
        const JDIMENSION count = std::min(kBatch, info.output_height - info.output_scanline);
        JSAMPROW rows[kBatch];
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = pixels.get() + (info.output_scanline + i) * rowBytes;
        jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.get());
}

void decodeStb(const std::string& bytes)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                            &width, &height, &channels, 4);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
}

using StreamReader = SmartReference<Image> (*)(vesk::Stream& stream);

// One read through our reader, with peak_MiB and image_MiB measured on it.
void measurePeak(benchmark::State& state, const std::function<SmartReference<Image>()>& ours)
{
    double imageBytes = 0;
    state.counters["peak_MiB"] = corvane_bench::addedPeakMiB([&] {
        const SmartReference<Image> image = ours();
        imageBytes = image ? double(image->planes[0].size) : 0.0;
        if (!image)
            state.SkipWithError("the system's reader failed");
    });
    state.counters["image_MiB"] = imageBytes / (1 << 20);
}

void compareDecoders(benchmark::State& state, const std::string& bytes, StreamReader ours,
                     void (*raw)(const std::string& bytes))
{
    const auto read = [&] {
        vesk::MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
        return ours(stream);
    };
    measurePeak(state, read);
    const std::vector<double> totals = corvane_bench::compareSides(
        state, {[&] { benchmark::DoNotOptimize(read()); }, [&] { raw(bytes); }, [&] { decodeStb(bytes); }});
    const double iterations = double(state.iterations());
    state.counters["ours_ms"] = totals[0] * 1000.0 / iterations;
    state.counters["raw_ms"] = totals[1] * 1000.0 / iterations;
    state.counters["stb_ms"] = totals[2] * 1000.0 / iterations;
    state.counters["overhead"] = totals[0] / totals[1];
    state.counters["vs_stb"] = totals[0] / totals[2];
    state.counters["file_MiB"] = double(bytes.size()) / (1 << 20);
}

void BM_DecodePNG4096(benchmark::State& state)
{
    compareDecoders(state, pngFile(), vesk::ImageLoader::readStreamPNG, decodeRawPNG);
}

void BM_DecodeJPEG4096(benchmark::State& state)
{
    compareDecoders(state, jpegFile(), vesk::ImageLoader::readStreamJPG, decodeRawJPEG);
}

// The picture in half floats, ZIP-compressed as renderers write it, on disk.
const std::string& exrFile()
{
    static const std::string path = [] {
        const SmartReference<Image> picture = makePicture();
        std::vector<Imf::Rgba> pixels(size_t(kSide) * kSide);
        const uint8_t* bytes = picture->planes[0].data;
        for (size_t i = 0; i < pixels.size(); ++i, bytes += 4)
            pixels[i] = Imf::Rgba(bytes[2] / 64.0f, bytes[1] / 64.0f, bytes[0] / 64.0f, bytes[3] / 255.0f);
        const std::string made = corvane_bench::scratch().file("picture.exr");
        Imf::RgbaOutputFile file(made.c_str(), int(kSide), int(kSide), Imf::WRITE_RGBA);
        file.setFrameBuffer(pixels.data(), 1, kSide);
        file.writePixels(int(kSide));
        return made;
    }();
    return path;
}

void decodeRawEXR(const std::string& path)
{
    Imf::RgbaInputFile file(path.c_str());
    const Imath::Box2i window = file.dataWindow();
    const size_t width = size_t(window.max.x - window.min.x + 1);
    const size_t height = size_t(window.max.y - window.min.y + 1);
    const std::unique_ptr<uint8_t[]> memory = uninitialised(width * height * sizeof(Imf::Rgba));
    Imf::Rgba* pixels = reinterpret_cast<Imf::Rgba*>(memory.get());
    file.setFrameBuffer(pixels - window.min.x - window.min.y * width, 1, width);
    file.readPixels(window.min.y, window.max.y);
    benchmark::DoNotOptimize(pixels);
}

void BM_DecodeEXR4096(benchmark::State& state)
{
    const std::string& path = exrFile();
    const auto read = [&] {
        vesk::FileStream stream(path.c_str(), vesk::FileStream::OPEN_MODE_READ);
        return vesk::ImageLoader::readStreamEXR(stream);
    };
    measurePeak(state, read);
    const std::vector<double> totals =
        corvane_bench::compareSides(state, {[&] { benchmark::DoNotOptimize(read()); }, [&] { decodeRawEXR(path); }});
    const double iterations = double(state.iterations());
    state.counters["ours_ms"] = totals[0] * 1000.0 / iterations;
    state.counters["raw_ms"] = totals[1] * 1000.0 / iterations;
    state.counters["overhead"] = totals[0] / totals[1];
}

} // namespace

BENCHMARK(BM_DecodePNG4096)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_DecodeJPEG4096)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DecodeEXR4096)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
