// Decoding a 4096 x 4096 PNG and JPEG through the system's readers beside
// the library's own raw decode of the same bytes (RGBA, top row first, into
// a fresh buffer) and beside stb_image. Each iteration times all three in
// turn, so a busy machine slows them alike; the counters report
// overhead = ours / raw (goal: at most 1.15) and vs_stb = ours / stb_image
// (goal: at most 1.0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "cpr/src/PixelFormat.h"

namespace {

using Clock = std::chrono::steady_clock;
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

void decodeRawPNG(const std::string& bytes)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&png, bytes.data(), bytes.size());
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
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
    std::vector<uint8_t> pixels(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + info.output_scanline * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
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

template <typename Decode>
double timed(Decode decode)
{
    const Clock::time_point start = Clock::now();
    decode();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void compareDecoders(benchmark::State& state, const std::string& bytes,
                     SmartReference<Image> (*ours)(vesk::Stream& stream), void (*raw)(const std::string& bytes))
{
    double oursTime = 0.0;
    double rawTime = 0.0;
    double stbTime = 0.0;
    for (auto _ : state) {
        oursTime += timed([&] {
            vesk::MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
            const SmartReference<Image> image = ours(stream);
            if (!image)
                state.SkipWithError("the system's reader failed");
        });
        rawTime += timed([&] { raw(bytes); });
        stbTime += timed([&] { decodeStb(bytes); });
    }
    const double iterations = double(state.iterations());
    state.counters["ours_ms"] = oursTime * 1000.0 / iterations;
    state.counters["raw_ms"] = rawTime * 1000.0 / iterations;
    state.counters["stb_ms"] = stbTime * 1000.0 / iterations;
    state.counters["overhead"] = oursTime / rawTime;
    state.counters["vs_stb"] = oursTime / stbTime;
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

} // namespace

BENCHMARK(BM_DecodePNG4096)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_DecodeJPEG4096)->Unit(benchmark::kMillisecond)->Iterations(10);
