// Image editing against stb_image_resize on the same pixels: mip chains of
// 4096 x 4096 images, a 4096 to 1024 resize, format conversion rates and the
// panorama-to-cube build. After the runs it prints stb's time over ours for
// each pair (at least 1.0 is the goal), saying what each pair holds: stb
// has no half floats, so our half-float chain stands beside stb's float
// chain, which moves twice the bytes; the float chains compare like with
// like.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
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

// stb's 2:1 box filter level after level, the same work as our chain.
template <typename Resize>
void stbChain(benchmark::State& state, size_t channelBytes, Resize resize)
{
    std::vector<std::vector<uint8_t>> levels;
    for (uint32_t size = sSize; size >= 1; size /= 2)
        levels.emplace_back(size_t(size) * size * 4 * channelBytes);
    std::memcpy(levels[0].data(), makePicture(sSize, sSize, channelBytes == 1 ? cpr::PIXEL_FORMAT_BGRA8
                                                                               : cpr::PIXEL_FORMAT_RGBAF32)
                                      ->planes[0]
                                      .data,
                levels[0].size());
    const auto chain = [&] {
        for (size_t level = 1; level < levels.size(); ++level) {
            const int from = int(sSize >> (level - 1)), to = int(sSize >> level);
            resize(levels[level - 1].data(), from, levels[level].data(), to);
        }
    };
    // One untimed run, so that neither side pays for first touches of memory.
    chain();
    for (auto _ : state) {
        chain();
        benchmark::ClobberMemory();
    }
}

void oursChain(benchmark::State& state, uint8_t format, bool sRGB)
{
    SmartReference<Image> image = makePicture(sSize, sSize, format);
    ImageEditor::generateMipmaps(image, sRGB);
    for (auto _ : state) {
        ImageEditor::generateMipmaps(image, sRGB);
        benchmark::ClobberMemory();
    }
}

void MipChainBGRA8_ours(benchmark::State& state)
{
    oursChain(state, cpr::PIXEL_FORMAT_BGRA8, false);
}

void MipChainBGRA8_stb(benchmark::State& state)
{
    stbChain(state, 1, [](const uint8_t* from, int fromSize, uint8_t* to, int toSize) {
        stbir_resize_uint8_generic(from, fromSize, fromSize, 0, to, toSize, toSize, 0, 4, STBIR_ALPHA_CHANNEL_NONE,
                                   0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
    });
}

void MipChainBGRA8sRGB_ours(benchmark::State& state)
{
    oursChain(state, cpr::PIXEL_FORMAT_BGRA8, true);
}

void MipChainBGRA8sRGB_stb(benchmark::State& state)
{
    stbChain(state, 1, [](const uint8_t* from, int fromSize, uint8_t* to, int toSize) {
        stbir_resize_uint8_generic(from, fromSize, fromSize, 0, to, toSize, toSize, 0, 4, 3,
                                   STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                   STBIR_COLORSPACE_SRGB, nullptr);
    });
}

void MipChainRGBAF16_ours(benchmark::State& state)
{
    oursChain(state, cpr::PIXEL_FORMAT_RGBAF16, false);
}

void MipChainRGBAF32_ours(benchmark::State& state)
{
    oursChain(state, cpr::PIXEL_FORMAT_RGBAF32, false);
}

void MipChainRGBAF32_stb(benchmark::State& state)
{
    stbChain(state, 4, [](const uint8_t* from, int fromSize, uint8_t* to, int toSize) {
        stbir_resize_float_generic(reinterpret_cast<const float*>(from), fromSize, fromSize, 0,
                                   reinterpret_cast<float*>(to), toSize, toSize, 0, 4, STBIR_ALPHA_CHANNEL_NONE, 0,
                                   STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
    });
}

void Resize4096To1024_ours(benchmark::State& state)
{
    SmartReference<Image> image = makePicture(sSize, sSize, cpr::PIXEL_FORMAT_BGRA8);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageEditor::resize(image, 1024, 1024, false, 25));
}

void Resize4096To1024_stb(benchmark::State& state)
{
    SmartReference<Image> image = makePicture(sSize, sSize, cpr::PIXEL_FORMAT_BGRA8);
    std::vector<uint8_t> out(1024 * 1024 * 4);
    for (auto _ : state) {
        stbir_resize_uint8_generic(image->planes[0].data, sSize, sSize, 0, out.data(), 1024, 1024, 0, 4,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                   STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::ClobberMemory();
    }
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

// Sets the pairs against each other at the end.
class RatioReporter : public corvane_bench::TimesReporter
{
public:
    void printRatio(const char* stb, const char* ours, const char* pair) const
    {
        const auto s = getTimes().find(stb), o = getTimes().find(ours);
        if (s != getTimes().end() && o != getTimes().end())
            std::printf("ratio stb / ours  %-24s %6.2f  (%s)\n", ours, s->second / o->second, pair);
    }
};

} // namespace

BENCHMARK(MipChainBGRA8_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(MipChainBGRA8_stb)->Unit(benchmark::kMillisecond);
BENCHMARK(MipChainBGRA8sRGB_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(MipChainBGRA8sRGB_stb)->Unit(benchmark::kMillisecond);
BENCHMARK(MipChainRGBAF16_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(MipChainRGBAF32_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(MipChainRGBAF32_stb)->Unit(benchmark::kMillisecond);
BENCHMARK(Resize4096To1024_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Resize4096To1024_stb)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertRGBAF32ToRGBAF16)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeBGRA8sRGB)->Unit(benchmark::kMillisecond);
BENCHMARK(PanoramaToCube)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("MipChainBGRA8_stb", "MipChainBGRA8_ours", "8-bit beside 8-bit");
    reporter.printRatio("MipChainBGRA8sRGB_stb", "MipChainBGRA8sRGB_ours", "8-bit sRGB beside 8-bit sRGB");
    reporter.printRatio("MipChainRGBAF32_stb", "MipChainRGBAF16_ours", "our half floats beside stb's floats");
    reporter.printRatio("MipChainRGBAF32_stb", "MipChainRGBAF32_ours", "floats beside floats");
    reporter.printRatio("Resize4096To1024_stb", "Resize4096To1024_ours", "8-bit beside 8-bit");
    benchmark::Shutdown();
    return 0;
}
