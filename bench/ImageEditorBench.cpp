// Image editing against stb_image_resize on the same pixels: mip chains of
// 4096 x 4096 images and a 4096 to 1024 resize, each pair timed side by
// side in every iteration (see BenchCompare.h) with the counter
// stb_over_ours (at least 1.0 is the goal); then format conversion rates and
// the panorama-to-cube build. stb has no half floats, so our half-float
// chain stands beside stb's float chain, which moves twice the bytes; the
// float chains compare like with like.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <fstream>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

#include "BenchCompare.h"
#include "corvane/platform/image/ImageEditor.h"
#include "cpr/src/PixelFormat.h"

using vesk::Image;
using vesk::ImageDesc;
using vesk::ImageEditor;
using vesk::SmartReference;

namespace {

constexpr uint32_t sSize = 4096;

// A picture with some structure, the same for every run.
SmartReference<Image> makePicture(uint32_t width, uint32_t height, uint8_t format)
{
    SmartReference<Image> bytes = Image::create(ImageDesc(width, height, cpr::PIXEL_FORMAT_BGRA8));
    uint8_t* data = bytes->planes[0].data;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < 4; ++c)
                data[(uint64_t(y) * width + x) * 4 + c] = uint8_t((x * (c + 1) + y * (3 - c) + ((x ^ y) & 63)) & 255);
    return format == cpr::PIXEL_FORMAT_BGRA8 ? bytes : ImageEditor::convertPixelFormat(bytes, format);
}

// stb's 2:1 box filter level after level, the same work as our chain, on
// levels allocated and touched once.
template <typename Resize>
corvane_bench::Side stbChain(size_t channelBytes, Resize resize)
{
    auto levels = std::make_shared<std::vector<std::vector<uint8_t>>>();
    for (uint32_t size = sSize; size >= 1; size /= 2)
        levels->emplace_back(size_t(size) * size * 4 * channelBytes);
    std::memcpy((*levels)[0].data(), makePicture(sSize, sSize, channelBytes == 1 ? cpr::PIXEL_FORMAT_BGRA8
                                                                                  : cpr::PIXEL_FORMAT_RGBAF32)
                                         ->planes[0]
                                         .data,
                (*levels)[0].size());
    return [levels, resize] {
        for (size_t level = 1; level < levels->size(); ++level) {
            const int from = int(sSize >> (level - 1)), to = int(sSize >> level);
            resize((*levels)[level - 1].data(), from, (*levels)[level].data(), to);
        }
        benchmark::ClobberMemory();
    };
}

corvane_bench::Side oursChain(uint8_t format, bool sRGB)
{
    SmartReference<Image> image = makePicture(sSize, sSize, format);
    return [image, sRGB] {
        ImageEditor::generateMipmaps(image, sRGB);
        benchmark::ClobberMemory();
    };
}

// Both sides in every iteration (see BenchCompare.h); the counter is stb's
// time over ours.
void comparePair(benchmark::State& state, const corvane_bench::Side& ours, const corvane_bench::Side& stb)
{
    const std::vector<double> totals = corvane_bench::compareSides(state, {ours, stb});
    state.counters["stb_over_ours"] = totals[1] / totals[0];
}

void resizeStb8(const uint8_t* from, int fromSize, uint8_t* to, int toSize)
{
    stbir_resize_uint8_generic(from, fromSize, fromSize, 0, to, toSize, toSize, 0, 4, STBIR_ALPHA_CHANNEL_NONE, 0,
                               STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
}

void resizeStbFloat(const uint8_t* from, int fromSize, uint8_t* to, int toSize)
{
    stbir_resize_float_generic(reinterpret_cast<const float*>(from), fromSize, fromSize, 0,
                               reinterpret_cast<float*>(to), toSize, toSize, 0, 4, STBIR_ALPHA_CHANNEL_NONE, 0,
                               STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
}

// 8-bit beside 8-bit.
void MipChainBGRA8(benchmark::State& state)
{
    comparePair(state, oursChain(cpr::PIXEL_FORMAT_BGRA8, false), stbChain(1, resizeStb8));
}

// 8-bit sRGB beside 8-bit sRGB.
void MipChainBGRA8sRGB(benchmark::State& state)
{
    comparePair(state, oursChain(cpr::PIXEL_FORMAT_BGRA8, true),
                stbChain(1, [](const uint8_t* from, int fromSize, uint8_t* to, int toSize) {
                    stbir_resize_uint8_generic(from, fromSize, fromSize, 0, to, toSize, toSize, 0, 4, 3,
                                               STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                               STBIR_COLORSPACE_SRGB, nullptr);
                }));
}

// Our half floats beside stb's floats (twice the bytes).
void MipChainRGBAF16(benchmark::State& state)
{
    comparePair(state, oursChain(cpr::PIXEL_FORMAT_RGBAF16, false), stbChain(4, resizeStbFloat));
}

// Floats beside floats.
void MipChainRGBAF32(benchmark::State& state)
{
    comparePair(state, oursChain(cpr::PIXEL_FORMAT_RGBAF32, false), stbChain(4, resizeStbFloat));
}

// 8-bit beside 8-bit.
void Resize4096To1024(benchmark::State& state)
{
    SmartReference<Image> image = makePicture(sSize, sSize, cpr::PIXEL_FORMAT_BGRA8);
    auto out = std::make_shared<std::vector<uint8_t>>(1024 * 1024 * 4);
    comparePair(
        state, [image] { benchmark::DoNotOptimize(ImageEditor::resize(image, 1024, 1024, false, 25)); },
        [image, out] {
            resizeStb8(image->planes[0].data, sSize, out->data(), 1024);
            benchmark::ClobberMemory();
        });
}

void setPixelRate(benchmark::State& state, uint64_t pixels)
{
    state.counters["MPix/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void ConvertRGBAF32ToRGBAF16(benchmark::State& state)
{
    SmartReference<Image> image = makePicture(2048, 2048, cpr::PIXEL_FORMAT_RGBAF32);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageEditor::convertPixelFormat(image, cpr::PIXEL_FORMAT_RGBAF16));
    setPixelRate(state, 2048 * 2048);
}

void DecodeBGRA8sRGB(benchmark::State& state)
{
    SmartReference<Image> image = makePicture(2048, 2048, cpr::PIXEL_FORMAT_BGRA8);
    for (auto _ : state) {
        ImageEditor::sRGBToLinear(image);
        benchmark::ClobberMemory();
    }
    setPixelRate(state, 2048 * 2048);
}

void PanoramaToCube(benchmark::State& state)
{
    SmartReference<Image> panorama = makePicture(4096, 2048, cpr::PIXEL_FORMAT_RGBAF32);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = corvane_bench::statusMiB("VmHWM:");
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageEditor::convertPanoramaToCubeMap(panorama, 25, false));
    state.counters["peak_MiB"] = corvane_bench::statusMiB("VmHWM:");
    state.counters["added_MiB"] = corvane_bench::statusMiB("VmHWM:") - before;
}

} // namespace

BENCHMARK(MipChainBGRA8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MipChainBGRA8sRGB)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MipChainRGBAF16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MipChainRGBAF32)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Resize4096To1024)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertRGBAF32ToRGBAF16)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeBGRA8sRGB)->Unit(benchmark::kMillisecond);
BENCHMARK(PanoramaToCube)->Unit(benchmark::kMillisecond)->Iterations(3);
