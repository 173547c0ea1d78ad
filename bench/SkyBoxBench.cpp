// Building a sky from a 4096 x 2048 Radiance HDR panorama, step by step:
// reading the file (the baseline), the cube, the reflection cube's resize,
// its mips and melded edges, the spherical-harmonic projection and the
// upload of the packed textures; then the whole createFromImage. There is
// no goal: the split shows where the time goes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "toolsupport/DataFolder.h"
#include "BenchDevice.h"
#include "BenchScratch.h"
#include "corvane/material/frame/SphereEncoding.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/scene/sky/SkyBoxResource.h"

using vesk::Image;
using vesk::ImageEditor;
using vesk::SkyBoxResource;
using vesk::SmartReference;

namespace {

// The panorama's size. Each scanline is written as 128-byte literal runs, so sWidth must be a
// multiple of 128. The scanline start stores it in two bytes, so it must also stay under 65536.
constexpr uint32_t sWidth = 4096, sHeight = 2048;

// A Radiance file of a sky-like panorama (a gradient with a bright sun, the
// same on every run) in the run-length form, each channel of a row as
// literal runs of at most 128 bytes.
std::string writePanorama()
{
    // The file sits in the benchmark's scratch folder. An empty path on a failed open is what
    // ready() reads as a reason to skip.
    const std::string path = corvane_bench::scratch().file("panorama.hdr");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return {};
    // The header line, format line and blank line come first, then the resolution: rows (height)
    // first, then columns (width).
    std::fprintf(file, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %u +X %u\n", sHeight, sWidth);
    std::vector<unsigned char> row(sWidth * 4);
    for (uint32_t y = 0; y < sHeight; ++y) {
        for (uint32_t x = 0; x < sWidth; ++x) {
            // The sun is a disc of radius 30 pixels around x = 1000, y = 600 (30 squared is 900).
            // Inside it, every channel gains 50, so the exponent byte varies across the image.
            const float sun = (x - 1000.0f) * (x - 1000.0f) + (y - 600.0f) * (y - 600.0f) < 900.0f ? 50.0f : 0.0f;
            const float rgb[3] = {0.3f + sun + 0.2f * std::sin(x * 0.01f), 0.5f + sun, 1.0f - 0.4f * y / sHeight + sun};
            const float largest = std::fmax(rgb[0], std::fmax(rgb[1], rgb[2]));
            int exponent;
            // frexp splits the largest channel into a mantissa in [0.5, 1) and a power of two, so
            // the largest channel's byte lands in [128, 256). Example: largest 1.0 gives 0.5 and
            // exponent 1, so scale is 128, that channel's byte is 128 and the stored exponent is
            // 129.
            const float scale = std::frexp(largest, &exponent) * 256.0f / largest;
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] = static_cast<unsigned char>(rgb[c] * scale);
            // The shared exponent is stored with a bias of 128.
            row[x * 4 + 3] = static_cast<unsigned char>(exponent + 128);
        }
        // A new-style scanline starts with 2, 2 and then the width as high and low bytes; for 4096
        // those are 16 and 0.
        const unsigned char start[4] = {2, 2, static_cast<unsigned char>(sWidth >> 8),
                                        static_cast<unsigned char>(sWidth & 255)};
        std::fwrite(start, 1, sizeof(start), file);
        // Channels go out plane by plane (every red byte of the row, then green, blue and
        // exponent), each plane as 4096 / 128 = 32 literal runs.
        for (int c = 0; c < 4; ++c) {
            for (uint32_t x = 0; x < sWidth; x += 128) {
                // A count of at most 128 marks a literal run of that many bytes rather than a
                // repeated value.
                const unsigned char count = 128;
                std::fputc(count, file);
                for (uint32_t i = x; i < x + count; ++i)
                    std::fputc(row[i * 4 + c], file);
            }
        }
    }
    std::fclose(file);
    return path;
}

const std::string& panoramaPath()
{
    // The file is written on the first call only; every later benchmark in the process reads the
    // same file.
    static const std::string sPath = writePanorama();
    return sPath;
}

// The shaders of a sky come from "data"; without a device there is no sky.
bool ready(benchmark::State& state)
{
    if (!vesk::moveToDataFolder("SkyBoxBench") || !corvane_bench::haveDevice() || panoramaPath().empty()) {
        state.SkipWithError("no data folder, render device or scratch file");
        return false;
    }
    return true;
}

SmartReference<Image> readPanorama()
{
    return vesk::ImageLoader::readFile(panoramaPath().c_str());
}

SmartReference<Image> makeCube(const SmartReference<Image>& panorama)
{
    return ImageEditor::convertPanoramaToCubeMap(panorama, cpr::PIXEL_FORMAT_RGBAF16, false);
}

SmartReference<Image> makeReflection(const SmartReference<Image>& cube)
{
    return ImageEditor::resize(cube, SkyBoxResource::sReflectionSize, SkyBoxResource::sReflectionSize, false,
                               cpr::PIXEL_FORMAT_RGBAF16);
}

void BM_ReadFile(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(readPanorama());
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

void BM_BuildCube(benchmark::State& state)
{
    if (!ready(state))
        return;
    // Inputs are built from the earlier steps before the timed loop, so each benchmark times only
    // its own step.
    const SmartReference<Image> panorama = readPanorama();
    for (auto _ : state)
        benchmark::DoNotOptimize(makeCube(panorama));
}
BENCHMARK(BM_BuildCube)->Unit(benchmark::kMillisecond);

void BM_ResizeReflection(benchmark::State& state)
{
    if (!ready(state))
        return;
    const SmartReference<Image> cube = makeCube(readPanorama());
    for (auto _ : state)
        benchmark::DoNotOptimize(makeReflection(cube));
}
BENCHMARK(BM_ResizeReflection)->Unit(benchmark::kMillisecond);

void BM_MipsAndMeld(benchmark::State& state)
{
    if (!ready(state))
        return;
    const SmartReference<Image> reflection = makeReflection(makeCube(readPanorama()));
    for (auto _ : state) {
        // Both calls work on the same reflection image on every iteration.
        ImageEditor::generateMipmaps(reflection, false);
        ImageEditor::meldCubeMapEdges(reflection, 1.0f, false);
    }
}
BENCHMARK(BM_MipsAndMeld)->Unit(benchmark::kMillisecond);

void BM_Projection(benchmark::State& state)
{
    if (!ready(state))
        return;
    const SmartReference<Image> reflection = makeReflection(makeCube(readPanorama()));
    vesk::SphereEncoding encoding;
    for (auto _ : state)
        benchmark::DoNotOptimize(encoding.loadCubeMap(reflection));
}
BENCHMARK(BM_Projection)->Unit(benchmark::kMillisecond);

void BM_Upload(benchmark::State& state)
{
    if (!ready(state))
        return;
    const SmartReference<Image> cube = makeCube(readPanorama());
    const SmartReference<Image> reflection = makeReflection(cube);
    // Mips are built once, outside the timing, so the loop holds only the upload through
    // setImages.
    ImageEditor::generateMipmaps(reflection, false);
    const SmartReference<SkyBoxResource> sky = new SkyBoxResource();
    for (auto _ : state)
        sky->setImages(reflection, cube);
}
BENCHMARK(BM_Upload)->Unit(benchmark::kMillisecond);

void BM_CreateFromImage(benchmark::State& state)
{
    if (!ready(state))
        return;
    // The whole build, file read included, to set beside the sum of the steps above.
    for (auto _ : state)
        benchmark::DoNotOptimize(SkyBoxResource::createFromImage(panoramaPath().c_str()));
}
BENCHMARK(BM_CreateFromImage)->Unit(benchmark::kMillisecond);

} // namespace
