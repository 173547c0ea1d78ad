// What the software driver (Mesa's llvmpipe) takes for each object the
// device makes in its name, the figures the address-space check charges
// (cpr::AddressSpace) come from. Each case runs in a child process of its
// own, forked before this process touches the driver, under an
// address-space limit far above what it uses (so the device settles as
// under any limit: one allocator arena, the rasteriser's threads as asked),
// with LP_NUM_THREADS as the case says (0 leaves it to the device). The
// child opens the device, makes a few objects of the kind, then `count`
// more, and reports the growth of the address space (VmSize), of the data
// segment and private mappings (VmData), and of the heap the allocator
// holds (mallinfo2's arena and mapped blocks) and hands out (in use), each
// over the count: "as_B", "data_B", "heap_B" and "used_B" per object, and
// how far the address space rose above its size at the end ("over_MiB").
// Context cases report what making the context added ("context_MiB"), and
// the peak of the address space over its size before while one triangle is
// drawn and read back at 1280 x 800 ("draw_MiB"). Import cases read an OBJ
// of `count` one-triangle groups naming three shared vertices into a scene
// as the tools do, mesh objects and their buffers, per group.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchDevice.h"
#include "BenchScratch.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/scene/import/OBJReader.h"
#include "corvane/scene/mesh/MeshBuffer.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Shader.h"
#include "cpr/src/Texture.h"
#include "cpr/src/VertexLayout.h"

namespace {

using corvane_bench::besideProgram;
using corvane_bench::statusMiB;

enum Kind {
    KIND_CONTEXT,
    KIND_BUFFER,
    KIND_LAYOUT,
    KIND_TEXTURE,
    KIND_FRAME_BUFFER,
    KIND_MESH_BUFFER,
    KIND_IMPORT,
};

struct Reading
{
    double size = 0, data = 0, heap = 0, used = 0, peak = 0;

    static Reading now()
    {
        const struct mallinfo2 heap = mallinfo2();
        Reading reading;
        reading.size = statusMiB("VmSize:");
        reading.data = statusMiB("VmData:");
        reading.peak = statusMiB("VmPeak:");
        reading.heap = double(heap.arena + heap.hblkhd) / 1048576.0;
        reading.used = double(heap.uordblks + heap.hblkhd) / 1048576.0;
        return reading;
    }
};

struct Figures
{
    Reading growth;
    double context = 0, draw = 0;
    // How far the address space rose above its size at the end while the
    // objects were made: the driver's tables grow by doubling, the old
    // one freed only once the new one holds its entries.
    double over = 0;
};

// A program and a triangle's positions to draw with, and to make layouts
// for.
const char sPositionVertex[] = "BEGIN_PARAMS\n"
                               "INPUT0(float2, vPosition)\n"
                               "END_PARAMS\n"
                               "{\n"
                               "    OUT_POSITION = float4(vPosition, 0.0, 1.0);\n"
                               "}\n";
const char sWhitePixel[] = "BEGIN_PARAMS\n"
                           "OUTPUT_COLOR0(float4)\n"
                           "END_PARAMS\n"
                           "{\n"
                           "    OUT_COLOR0 = float4(1.0, 1.0, 1.0, 1.0);\n"
                           "}\n";

struct Triangle
{
    cpr::Shader shader;
    cpr::Buffer positions;
    cpr::VertexLayoutDesc layout;

    bool create()
    {
        static const float corners[] = {-1, -1, 3, -1, -1, 3};
        cpr::BufferDesc desc;
        desc.data = corners;
        desc.size = sizeof(corners);
        layout.add(0, cpr::VERTEX_FORMAT_FLOAT2, 0);
        return shader.create(sPositionVertex, sWhitePixel) && positions.create(desc);
    }
};

// count one-triangle groups, all naming the same three vertices.
std::string writeSharedGroups(unsigned count)
{
    const std::string path = besideProgram(("shared" + std::to_string(count) + ".obj").c_str());
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0)
        return path;
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
        for (unsigned g = 0; g < count; ++g)
            out << "g g" << g << "\nf 1 2 3\n";
    }
    std::filesystem::rename(part, path);
    return path;
}

// Makes one object of the kind and keeps it; false when refused.
class Maker
{
public:
    Maker(Kind kind, uint32_t bytes) : mKind(kind), mBytes(bytes), mData(bytes, 0x3c) {}

    bool prepare()
    {
        if (mKind == KIND_LAYOUT)
            return mTriangle.create();
        if (mKind == KIND_MESH_BUFFER) {
            const std::string path = writeSharedGroups(1);
            vesk::FileStream stream(path.c_str());
            if (!vesk::OBJReader::read(stream, 0, mMeshes) || mMeshes.empty())
                return false;
            mMaterial = vesk::MaterialResource::create(nullptr, nullptr);
            return bool(mMaterial);
        }
        if (mKind == KIND_FRAME_BUFFER) {
            cpr::RenderBufferDesc color;
            color.width = color.height = 16;
            return mColor.create(color);
        }
        return true;
    }

    bool make()
    {
        switch (mKind) {
        case KIND_BUFFER: {
            cpr::BufferDesc desc;
            desc.data = mData.data();
            desc.size = mBytes;
            return mBuffers.emplace_back().create(desc);
        }
        case KIND_LAYOUT:
            return mLayouts.emplace_back().create(mTriangle.layout, &mTriangle.shader, &mTriangle.positions);
        case KIND_TEXTURE: {
            cpr::TextureDesc desc;
            desc.width = desc.height = 16;
            return mTextures.emplace_back().create(desc, static_cast<const void*>(nullptr));
        }
        case KIND_FRAME_BUFFER: {
            cpr::FrameBufferDesc desc;
            desc.slots[cpr::FRAME_BUFFER_COLOR0].renderBuffer = &mColor;
            return mFrameBuffers.emplace_back().create(desc);
        }
        case KIND_MESH_BUFFER:
            mMeshBuffers.push_back(vesk::MeshBuffer::create(mMeshes[0].mesh, mMaterial));
            return bool(mMeshBuffers.back());
        default:
            return false;
        }
    }

private:
    Kind mKind;
    uint32_t mBytes;
    std::vector<uint8_t> mData;
    std::vector<vesk::NamedMesh> mMeshes;
    vesk::SmartReference<vesk::MaterialResource> mMaterial;
    Triangle mTriangle;
    cpr::RenderBuffer mColor;
    std::deque<cpr::Buffer> mBuffers;
    std::deque<cpr::VertexLayout> mLayouts;
    std::deque<cpr::Texture> mTextures;
    std::deque<cpr::FrameBuffer> mFrameBuffers;
    std::vector<vesk::SmartReference<vesk::MeshBuffer>> mMeshBuffers;
};

Reading perObject(const Reading& before, const Reading& after, unsigned count)
{
    const double bytes = 1048576.0 / count;
    Reading each;
    each.size = (after.size - before.size) * bytes;
    each.data = (after.data - before.data) * bytes;
    each.heap = (after.heap - before.heap) * bytes;
    each.used = (after.used - before.used) * bytes;
    return each;
}

// A triangle drawn over a target of the tools' size and read back.
bool drawOnce()
{
    corvane_bench::RenderTarget target;
    Triangle triangle;
    cpr::VertexLayout layout;
    if (!target.create(1280, 800) || !triangle.create() ||
        !layout.create(triangle.layout, &triangle.shader, &triangle.positions))
        return false;
    cpr::Render::setFrameBuffer(&target.frameBuffer);
    cpr::Render::setViewRect({0, 0, 1280, 800});
    cpr::Render::clear(cpr::CLEAR_COLOR);
    cpr::Render::setShader(&triangle.shader);
    cpr::Render::setVertexLayout(&layout);
    cpr::Render::draw(3);
    std::vector<uint8_t> pixels(size_t(1280) * 800 * 4);
    cpr::Render::copyFrameBufferToMemory(pixels.data(), {0, 0, 1280, 800}, 0);
    cpr::Render::setVertexLayout(nullptr);
    cpr::Render::setShader(nullptr);
    cpr::Render::setFrameBuffer(nullptr);
    return pixels[0] == 255;
}

bool measureInChild(Kind kind, unsigned count, uint32_t bytes, Figures& figures)
{
    const Reading start = Reading::now();
    if (kind == KIND_IMPORT) {
        const std::string path = writeSharedGroups(count);
        if (!corvane_bench::haveDevice())
            return false;
        vesk::SmartReference<vesk::Scene> scene = new vesk::Scene();
        const Reading before = Reading::now();
        const vesk::SmartReference<vesk::SceneObject> group = vesk::ModelLoader::readFile(path.c_str(), scene.get(), 0);
        if (!group)
            return false;
        const Reading after = Reading::now();
        figures.growth = perObject(before, after, count);
        figures.over = after.peak - after.size;
        return true;
    }
    if (!corvane_bench::haveDevice())
        return false;
    const Reading opened = Reading::now();
    figures.context = opened.size - start.size;
    if (kind == KIND_CONTEXT) {
        if (!drawOnce())
            return false;
        figures.draw = Reading::now().peak - opened.size;
        return true;
    }
    Maker maker(kind, bytes);
    if (!maker.prepare())
        return false;
    for (int warm = 0; warm < 64; ++warm) {
        if (!maker.make())
            return false;
    }
    const Reading before = Reading::now();
    for (unsigned made = 0; made < count; ++made) {
        if (!maker.make())
            return false;
    }
    const Reading after = Reading::now();
    figures.growth = perObject(before, after, count);
    figures.over = after.peak - after.size;
    return true;
}

bool inChild(Kind kind, unsigned threads, unsigned count, uint32_t bytes, Figures& figures)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (threads != 0)
            setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
        const rlimit limit = {rlim_t(16) << 30, RLIM_INFINITY};
        Figures measured;
        const bool done = setrlimit(RLIMIT_AS, &limit) == 0 && measureInChild(kind, count, bytes, measured) &&
                          write(channel[1], &measured, sizeof(measured)) == ssize_t(sizeof(measured));
        _exit(done ? 0 : 1);
    }
    close(channel[1]);
    bool got = child > 0 && read(channel[0], &figures, sizeof(figures)) == ssize_t(sizeof(figures));
    close(channel[0]);
    int status = 0;
    if (child > 0 && (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0))
        got = false;
    return got;
}

void measure(benchmark::State& state, Kind kind, unsigned threads, unsigned count, uint32_t bytes)
{
    Figures figures;
    bool got = false;
    for (auto _ : state)
        got = inChild(kind, threads, count, bytes, figures);
    if (!got)
        return state.SkipWithError("the child failed");
    if (kind == KIND_CONTEXT) {
        state.counters["context_MiB"] = figures.context;
        state.counters["draw_MiB"] = figures.draw;
        return;
    }
    state.counters["as_B"] = figures.growth.size;
    state.counters["data_B"] = figures.growth.data;
    state.counters["heap_B"] = figures.growth.heap;
    state.counters["used_B"] = figures.growth.used;
    state.counters["over_MiB"] = figures.over;
}

// Threads as the argument; 0 leaves them to the device.
void BM_ContextAndDraw(benchmark::State& state) { measure(state, KIND_CONTEXT, unsigned(state.range(0)), 0, 0); }
BENCHMARK(BM_ContextAndDraw)->Arg(1)->Arg(2)->Arg(6)->Arg(8)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// The buffer's bytes as the argument.
void BM_Buffer(benchmark::State& state) { measure(state, KIND_BUFFER, 2, 20000, uint32_t(state.range(0))); }
BENCHMARK(BM_Buffer)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_VertexLayout(benchmark::State& state) { measure(state, KIND_LAYOUT, 2, 20000, 0); }
BENCHMARK(BM_VertexLayout)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Texture16(benchmark::State& state) { measure(state, KIND_TEXTURE, 2, 5000, 0); }
BENCHMARK(BM_Texture16)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FrameBuffer(benchmark::State& state) { measure(state, KIND_FRAME_BUFFER, 2, 5000, 0); }
BENCHMARK(BM_FrameBuffer)->Iterations(1)->Unit(benchmark::kMillisecond);

// Threads as the argument: a driver's objects may differ with them.
void BM_MeshBuffer(benchmark::State& state) { measure(state, KIND_MESH_BUFFER, unsigned(state.range(0)), 20000, 0); }
BENCHMARK(BM_MeshBuffer)->Arg(1)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ImportSharedGroups(benchmark::State& state) { measure(state, KIND_IMPORT, 2, unsigned(state.range(0)), 0); }
BENCHMARK(BM_ImportSharedGroups)->Arg(20000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
