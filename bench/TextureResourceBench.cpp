// Time to make a texture resource from a 4096 x 4096 PNG with mip-making,
// whole and in its three steps: decoding the file, making the mip chain
// and uploading the chain to the device.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "BenchDevice.h"
#include "BenchScratch.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/resource/TextureResource.h"
#include "cpr/src/Render.h"

using vesk::Image;
using vesk::ImageDesc;
using vesk::ImageEditor;
using vesk::ImageLoader;
using vesk::SmartReference;
using vesk::TextureResource;

namespace {

// Side of the square picture in pixels; at 4 bytes a pixel the decoded image is 64 MiB.
constexpr uint32_t sSize = 4096;

using corvane_bench::haveDevice;

// A photograph-like picture: smooth gradients with some texture, so the
// PNG compresses about as a real one does.
const std::string& picturePath()
{
    // The picture is written on the first call only; later calls return the same path.
    static const std::string sPath = [] {
        const std::string path = corvane_bench::scratch().file("picture.png");
        SmartReference<Image> image = Image::create(ImageDesc(sSize, sSize, cpr::PIXEL_FORMAT_BGRA8));
        uint8_t* data = image->planes[0].data;
        for (uint32_t y = 0; y < sSize; ++y)
            for (uint32_t x = 0; x < sSize; ++x) {
                // Byte offset of the pixel, 4 bytes each in BGRA8.
                uint8_t* pixel = data + (uint64_t(y) * sSize + x) * 4;
                // Slow gradients from x / 16 and y / 16, with small bit patterns of x * y and x ^
                // y on top as texture; alpha stays opaque.
                pixel[0] = uint8_t(x / 16 + ((x * y) & 7));
                pixel[1] = uint8_t(y / 16 + ((x ^ y) & 3));
                pixel[2] = uint8_t((x + y) / 32);
                pixel[3] = 255;
            }
        ImageLoader::writeFile(image, path.c_str());
        return path;
    }();
    return sPath;
}

SmartReference<Image> copyOf(const Image& image)
{
    SmartReference<Image> copy = Image::create(image.desc);
    // Only the first plane is copied, so the copy has no mip levels yet.
    std::memcpy(copy->planes[0].data, image.planes[0].data, image.planes[0].size);
    return copy;
}

void Decode(benchmark::State& state)
{
    // Written before the loop so writing the PNG is never timed.
    picturePath();
    for (auto _ : state) {
        SmartReference<Image> image = ImageLoader::readFile(picturePath().c_str());
        if (!image) {
            state.SkipWithError("the picture was not read");
            return;
        }
        benchmark::DoNotOptimize(image->planes[0].data);
    }
}

void MakeMips(benchmark::State& state)
{
    const SmartReference<Image> decoded = ImageLoader::readFile(picturePath().c_str());
    for (auto _ : state) {
        // The copy is left out of the time; each round needs a mipless image because mips are made
        // in place.
        state.PauseTiming();
        SmartReference<Image> image = copyOf(*decoded);
        state.ResumeTiming();
        ImageEditor::generateMipmaps(image, false);
        // Keeps the first mip level's data in use so the work is not dropped.
        benchmark::DoNotOptimize(image->planes[1].data);
    }
}

void Upload(benchmark::State& state)
{
    if (!haveDevice()) {
        state.SkipWithError("no render device");
        return;
    }
    // The chain is decoded and mipped once; each round times only the upload.
    const SmartReference<Image> chain = ImageLoader::readFile(picturePath().c_str());
    ImageEditor::generateMipmaps(chain, false);
    for (auto _ : state) {
        SmartReference<TextureResource> texture = TextureResource::create(cpr::TextureDesc(), chain, 0);
        // Until the driver has the texels, not just the call.
        glFinish();
        if (!texture) {
            state.SkipWithError("the texture was not made");
            return;
        }
    }
}

void Whole(benchmark::State& state)
{
    if (!haveDevice()) {
        state.SkipWithError("no render device");
        return;
    }
    const std::string& path = picturePath();
    for (auto _ : state) {
        // Reading, decoding, mip-making and uploading all in one timed call.
        SmartReference<TextureResource> texture =
            TextureResource::create(path.c_str(), cpr::TextureDesc(), TextureResource::FLAG_MAKE_MIPS);
        glFinish();
        if (!texture) {
            state.SkipWithError("the texture was not made");
            return;
        }
        // Uncached, so the next round reads the file again.
        vesk::Resource::remove(texture.get());
    }
}

} // namespace

// Real time rather than CPU time, so the waits in glFinish and the device work are counted.
BENCHMARK(Decode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MakeMips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Upload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Whole)->Unit(benchmark::kMillisecond)->UseRealTime();
