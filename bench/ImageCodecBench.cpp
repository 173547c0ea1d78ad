// Image file decoding against stb_image on the same bytes in memory: a
// 4096 x 4096 run-length TGA, a 4096 x 2048 Radiance file and a 4096 x 4096
// 8-bit PackBits PSD (goal: stb_over_ours at least 1.0); and DDS reading of a
// 4096 x 4096 BC1 file and a half-float cube with its chain from disk, beside
// a plain fread of the same file (goal: ours_over_fread at most 1.5). Every
// iteration times both sides, in alternating order; peak_MiB is the resident
// memory one read adds, beside image_MiB, the image it makes.
#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "BenchCompare.h"
#include "BenchScratch.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "cpr/src/PixelFormat.h"

namespace {

using vesk::Image;
using vesk::ImageDesc;
using vesk::ImageLoader;
using vesk::SmartReference;

// A picture as photographs and renders mix it: flat patches that pack into
// runs beside gradients and noise that do not. Channel c of pixel (x, y).
uint8_t pictureValue(uint32_t x, uint32_t y, uint32_t c)
{
    if (((x >> 5) + (y >> 5)) % 3 == 0)
        return uint8_t(40 * c + 30);
    return uint8_t((x * (c + 1) + y * (3 - c) + ((x * 7 ^ y * 13) & 15)) & 255);
}

void append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

std::string makeTGA()
{
    const uint32_t size = 4096;
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            for (uint32_t c = 0; c < 4; ++c)
                rgba[(size_t(y) * size + x) * 4 + c] = pictureValue(x, y, c);
    std::string file;
    stbi_write_tga_with_rle = 1;
    stbi_write_tga_to_func(append, &file, int(size), int(size), 4, rgba.data());
    return file;
}

std::string makeHDR()
{
    const uint32_t width = 4096, height = 2048;
    std::vector<float> rgb(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < 3; ++c)
                rgb[(size_t(y) * width + x) * 3 + c] = float(pictureValue(x, y, c)) / 64.0f;
    std::string file;
    stbi_write_hdr_to_func(append, &file, int(width), int(height), 3, rgb.data());
    return file;
}

// PackBits the way image editors write it: runs of 3 or more as run
// packets, everything else as literals of at most 128 bytes.
void packRow(const uint8_t* row, uint32_t count, std::string& out)
{
    uint32_t x = 0;
    while (x < count) {
        uint32_t run = 1;
        while (x + run < count && run < 128 && row[x + run] == row[x])
            ++run;
        if (run >= 3) {
            out.push_back(char(257 - run));
            out.push_back(char(row[x]));
            x += run;
            continue;
        }
        uint32_t literal = 0;
        while (x + literal < count && literal < 128 &&
               !(x + literal + 2 < count && row[x + literal] == row[x + literal + 1] &&
                 row[x + literal] == row[x + literal + 2]))
            ++literal;
        out.push_back(char(literal - 1));
        out.append(reinterpret_cast<const char*>(row + x), literal);
        x += literal;
    }
}

void putBE(std::string& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(char(value >> (8 * i)));
}

std::string makePSD()
{
    const uint32_t size = 4096, channels = 3;
    std::string file = "8BPS";
    putBE(file, 1, 2);
    file.append(6, '\0');
    putBE(file, channels, 2);
    putBE(file, size, 4);
    putBE(file, size, 4);
    putBE(file, 8, 2);
    putBE(file, 3, 2);
    putBE(file, 0, 4);
    putBE(file, 0, 4);
    putBE(file, 0, 4);
    putBE(file, 1, 2);
    std::vector<std::string> rows(size_t(size) * channels);
    std::vector<uint8_t> row(size);
    for (uint32_t c = 0; c < channels; ++c) {
        for (uint32_t y = 0; y < size; ++y) {
            for (uint32_t x = 0; x < size; ++x)
                row[x] = pictureValue(x, y, c);
            packRow(row.data(), size, rows[size_t(c) * size + y]);
        }
    }
    for (const std::string& packed : rows)
        putBE(file, uint32_t(packed.size()), 2);
    for (const std::string& packed : rows)
        file += packed;
    return file;
}

using corvane_bench::scratch;

std::string makeDDS(const ImageDesc& desc, const char* name)
{
    SmartReference<Image> image = Image::create(desc);
    for (unsigned i = 0; i < unsigned(image->desc.faces) * image->desc.mipLevels; ++i)
        for (uint64_t b = 0; b < image->planes[i].size; ++b)
            image->planes[i].data[b] = uint8_t(b * 2654435761u >> 13);
    const std::string path = scratch().file(name);
    vesk::FileStream file(path.c_str(), vesk::FileStream::OPEN_MODE_WRITE);
    ImageLoader::writeStreamDDS(image, file);
    return path;
}

// Times ours and the reference side by side (ours is the time the benchmark
// reports) and sets the counter to their quotient; peak_MiB is the resident
// memory one read of ours adds, image_MiB the size of the image it makes.
void compare(benchmark::State& state, const char* counter, bool referenceOverOurs,
             const std::function<SmartReference<Image>()>& ours, const corvane_bench::Side& reference)
{
    static const bool kept = corvane_bench::keepFreedMemory();
    if (!kept)
        state.SkipWithError("cannot keep freed memory in the heap");
    uint64_t imageBytes = 0;
    state.counters["peak_MiB"] = corvane_bench::addedPeakMiB([&] {
        const SmartReference<Image> image = ours();
        for (unsigned i = 0; image && i < unsigned(image->desc.faces) * image->desc.mipLevels; ++i)
            imageBytes += image->planes[i].size;
    });
    state.counters["image_MiB"] = double(imageBytes) / (1 << 20);
    const std::vector<double> totals =
        corvane_bench::compareSides(state, {[&] { benchmark::DoNotOptimize(ours()); }, reference});
    state.counters[counter] = referenceOverOurs ? totals[1] / totals[0] : totals[0] / totals[1];
}

using StreamReader = SmartReference<Image> (*)(vesk::Stream&);

// Our reader and stb_image on the same bytes in memory.
void compareWithStb(benchmark::State& state, const std::string& file, StreamReader reader, bool floats)
{
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.data());
    compare(
        state, "stb_over_ours", true,
        [&] {
            vesk::MemoryReadStream stream(file.data(), int64_t(file.size()));
            return reader(stream);
        },
        [&] {
            int width = 0, height = 0, components = 0;
            void* pixels = floats ? static_cast<void*>(stbi_loadf_from_memory(bytes, int(file.size()), &width, &height,
                                                                              &components, 4))
                                  : static_cast<void*>(stbi_load_from_memory(bytes, int(file.size()), &width, &height,
                                                                             &components, 4));
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        });
}

// Our DDS reader from disk and fread of the whole file.
void compareWithFread(benchmark::State& state, const std::string& path)
{
    compare(
        state, "ours_over_fread", false,
        [&] {
            vesk::FileStream stream(path.c_str(), vesk::FileStream::OPEN_MODE_READ);
            return ImageLoader::readStreamDDS(stream);
        },
        [&] {
            FILE* file = std::fopen(path.c_str(), "rb");
            std::fseek(file, 0, SEEK_END);
            const long size = std::ftell(file);
            std::fseek(file, 0, SEEK_SET);
            std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(size)]);
            benchmark::DoNotOptimize(std::fread(bytes.get(), 1, size_t(size), file));
            std::fclose(file);
        });
}

void RunLengthTGA4096(benchmark::State& state)
{
    static const std::string file = makeTGA();
    compareWithStb(state, file, ImageLoader::readStreamTGA, false);
}

void RadianceHDR4096x2048(benchmark::State& state)
{
    static const std::string file = makeHDR();
    compareWithStb(state, file, ImageLoader::readStreamHDR, true);
}

void PackBitsPSD4096(benchmark::State& state)
{
    static const std::string file = makePSD();
    compareWithStb(state, file, ImageLoader::readStreamPSD, false);
}

void DDSBC1_4096(benchmark::State& state)
{
    static const std::string path = makeDDS(ImageDesc(4096, 4096, cpr::PIXEL_FORMAT_BC1), "bc1.dds");
    compareWithFread(state, path);
}

void DDSHalfFloatCube1024(benchmark::State& state)
{
    static const std::string path = makeDDS(ImageDesc(1024, 1024, cpr::PIXEL_FORMAT_RGBAF16, 0, 6), "cube.dds");
    compareWithFread(state, path);
}

} // namespace

BENCHMARK(RunLengthTGA4096)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RadianceHDR4096x2048)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PackBitsPSD4096)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DDSBC1_4096)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DDSHalfFloatCube1024)->UseManualTime()->Unit(benchmark::kMillisecond);
