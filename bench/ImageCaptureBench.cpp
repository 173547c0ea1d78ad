// A 4096 x 4096 capture (2 x 2 interleaved tiles of 2048 x 2048) of a scene
// of about a million triangles: a rippled 709 x 709 vertex sheet with the
// default material, ambient occlusion and one directional light with
// shadows under the default sky, backdrop drawn; sampling 1 and sampling 3.
// Each capture reports:
// - per sample: render, post (depth of field, present, logo) and the rest
//   (read-back and accumulation), with Readback measured on its own; the
//   renderers are wrapped to finish the device's work inside their timing;
// - the final conversion to 8-bit sRGB (Conversion, on its own);
// - SampleOverPlain: a sample's whole cost over a plain render and present
//   at tile size (goal: at most 1.2);
// - the process's peak resident size (getrusage), the peak above the loaded
//   scene, and that over the sum of the accumulation image, the result, the
//   tile image and the renderer's targets at tile size (measured as the
//   growth of one plain frame at tile size; goal: at most 1.25).
// Run each capture alone for its own peak, from the build folder:
//   bench/ImageCaptureBench --benchmark_filter=Capture/1
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BenchDevice.h"
#include "corvane/material/frame/Light.h"
#include "corvane/platform/image/Image.h"
#include "corvane/render/ImageCapture.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/mesh/Mesh.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/Texture.h"

using vesk::ImageCapture;
using vesk::SmartReference;

namespace {

constexpr uint32_t sSide = 4096, sTile = 2048;
constexpr uint32_t sSheet = 709;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The resident size now, in bytes.
double residentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) * 1024.0;
    return 0.0;
}

double peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0;
}

// The rippled sheet: (sSheet - 1)^2 x 2 triangles facing +z.
SmartReference<vesk::Mesh> makeSheet()
{
    using vesk::Mesh;
    vesk::MeshDesc desc;
    desc.vertexCount = sSheet * sSheet;
    desc.indexCount = (sSheet - 1) * (sSheet - 1) * 6;
    desc.wireframeIndexCount = (sSheet - 1) * sSheet * 4;
    SmartReference<Mesh> mesh(new Mesh(desc));
    float* positions = mesh->allocAttrib(Mesh::ATTRIB_POSITION, 3);
    float* normals = mesh->allocAttrib(Mesh::ATTRIB_NORMAL, 3);
    float* texCoords = mesh->allocAttrib(Mesh::ATTRIB_TEXCOORD0, 2);
    const float tangent[] = {1, 0, 0}, bitangent[] = {0, 1, 0};
    mesh->allocAttrib(Mesh::ATTRIB_TANGENT, 3, tangent);
    mesh->allocAttrib(Mesh::ATTRIB_BITANGENT, 3, bitangent);
    for (uint32_t y = 0; y < sSheet; ++y)
        for (uint32_t x = 0; x < sSheet; ++x) {
            const size_t v = size_t(y) * sSheet + x;
            const float u = float(x) / float(sSheet - 1), w = float(y) / float(sSheet - 1);
            const float px = 4.0f * u - 2.0f, py = 4.0f * w - 2.0f;
            const float dx = 0.6f * std::cos(6.0f * px), dy = 0.6f * std::cos(5.0f * py);
            positions[v * 3] = px;
            positions[v * 3 + 1] = py;
            positions[v * 3 + 2] = 0.1f * std::sin(6.0f * px) + 0.12f * std::sin(5.0f * py);
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            normals[v * 3] = -dx / length;
            normals[v * 3 + 1] = -dy / length;
            normals[v * 3 + 2] = 1.0f / length;
            texCoords[v * 2] = u;
            texCoords[v * 2 + 1] = w;
        }
    uint32_t* index = mesh->mIndices.get();
    for (uint32_t y = 0; y + 1 < sSheet; ++y)
        for (uint32_t x = 0; x + 1 < sSheet; ++x) {
            const uint32_t a = y * sSheet + x, b = a + 1, c = a + sSheet, d = c + 1;
            for (uint32_t i : {a, b, d, a, d, c})
                *index++ = i;
        }
    uint32_t* line = mesh->mWireframeIndices.get();
    for (uint32_t y = 0; y < sSheet; ++y)
        for (uint32_t x = 0; x + 1 < sSheet; ++x) {
            const uint32_t along[] = {y * sSheet + x, y * sSheet + x + 1, x * sSheet + y, (x + 1) * sSheet + y};
            for (uint32_t i : along)
                *line++ = i;
        }
    return mesh;
}

// An sRGB render target of the tile size, as a capture presents into.
struct TileTarget
{
    TileTarget()
    {
        cpr::TextureDesc desc;
        desc.width = sTile;
        desc.height = sTile;
        desc.renderTarget = true;
        desc.sRGB = true;
        color.create(desc, static_cast<const void*>(nullptr));
        target.create(&color, nullptr);
    }
    cpr::Texture color;
    cpr::FrameBuffer target;
};

// Renderers that finish the device's work inside their own calls, so that
// their time is theirs.
class TimedSceneRender : public vesk::SceneRender
{
public:
    TimedSceneRender() : SceneRender(false) {}
    void render(const vesk::SceneRenderOptions& options, const vesk::Scene& scene) override
    {
        const Clock::time_point start = Clock::now();
        SceneRender::render(options, scene);
        glFinish();
        mSeconds += secondsSince(start);
        ++mCalls;
    }
    double mSeconds = 0.0;
    int mCalls = 0;
};

class TimedPostRender : public vesk::PostRender
{
public:
    void applyDepthOfField(vesk::FrameBacking* backing, const vesk::DepthOfField& dof) override
    {
        const Clock::time_point start = Clock::now();
        PostRender::applyDepthOfField(backing, dof);
        glFinish();
        mSeconds += secondsSince(start);
    }
    void present(const vesk::PostRenderOptions& options, const vesk::PostEffect& effect, bool reuseBloom) override
    {
        const Clock::time_point start = Clock::now();
        PostRender::present(options, effect, reuseBloom);
        glFinish();
        mSeconds += secondsSince(start);
    }
    double mSeconds = 0.0;
};

// The scene, the renderers and the capture's params, made once; the
// resident size once the scene is loaded and drawn once at tile size.
struct Setup
{
    Setup()
    {
        mScene = new vesk::Scene();
        vesk::MeshSceneObject* sheet = new vesk::MeshSceneObject(mScene.get());
        mScene->addObject(sheet);
        sheet->setMesh(makeSheet(), SmartReference<vesk::MaterialResource>(), 0);
        vesk::LightSceneObject* light = new vesk::LightSceneObject(mScene.get());
        mScene->addObject(light);
        light->mLight->mType = vesk::Light::LIGHT_DIRECTIONAL;
        light->mLight->mCastShadows = true;
        vesk::matrix sun;
        sun.setRotation(-40.0f, 0);
        light->setWorldTransform(sun);
        mLoaded = residentBytes();

        mSceneRender = new TimedSceneRender();
        mPostRender = new TimedPostRender();
        mParams.mScene = mScene.get();
        mParams.mSceneRender = mSceneRender.get();
        mParams.mPostRender = mPostRender.get();
        mParams.mOptions.mOcclusion = true;
        mParams.mOptions.mView.mWidth = sSide;
        mParams.mOptions.mView.mHeight = sSide;
        // From (0, -3, 4) down onto the sheet's centre.
        vesk::matrix& eye = mParams.mOptions.mView.mTransform;
        eye.setRotation(37.0f, 0);
        eye[13] = -3.0f;
        eye[14] = 4.0f;

        // One plain frame at tile size: its time, and the targets' memory.
        mPlainSeconds = plainFrame();
        mPlainSeconds = plainFrame();
        mTargets = residentBytes() - mLoaded;
    }

    double plainFrame()
    {
        TileTarget tile;
        vesk::SceneRenderOptions options = mParams.mOptions;
        options.mView.mWidth = sTile;
        options.mView.mHeight = sTile;
        mScene->findOptimalZPlanes(options.mView);
        vesk::PostRenderOptions post;
        post.mSource = &mSceneRender->mBacking;
        post.mTarget = &tile.target;
        const Clock::time_point start = Clock::now();
        mSceneRender->SceneRender::render(options, *mScene);
        mPostRender->PostRender::present(post, mParams.mPostEffect, false);
        glFinish();
        return secondsSince(start);
    }

    SmartReference<vesk::Scene> mScene;
    SmartReference<TimedSceneRender> mSceneRender;
    SmartReference<TimedPostRender> mPostRender;
    ImageCapture::Params mParams;
    double mLoaded = 0.0;
    double mTargets = 0.0;
    double mPlainSeconds = 0.0;
};

Setup* setup()
{
    static Setup* const sSetup = corvane_bench::haveDevice() ? new Setup() : nullptr;
    return sSetup;
}

// Reading a 2048 x 2048 tile back, as every sample does.
double readbackSeconds()
{
    TileTarget tile;
    std::vector<uint8_t> bytes(size_t(sTile) * sTile * 4);
    cpr::Render::setFrameBuffer(&tile.target);
    glFinish();
    const Clock::time_point start = Clock::now();
    cpr::Render::copyFrameBufferToMemory(bytes.data(), cpr::Render::getFrameBufferRect(), cpr::FRAME_BUFFER_COLOR0);
    const double seconds = secondsSince(start);
    cpr::Render::setFrameBuffer(nullptr);
    return seconds;
}

// The 8-bit conversion of a 4096 x 4096 accumulation, as the capture's last
// step makes it.
double conversionSeconds()
{
    std::vector<uint16_t> accumulation(size_t(sSide) * sSide * 4);
    for (size_t i = 0; i < accumulation.size(); ++i)
        accumulation[i] = uint16_t(i * 2654435761u >> 16);
    std::vector<uint8_t> out(size_t(sSide) * sSide * 4);
    const Clock::time_point start = Clock::now();
    for (size_t p = 0; p < size_t(sSide) * sSide; ++p) {
        for (int c = 0; c < 3; ++c)
            out[p * 4 + 2 - c] = ImageCapture::encodeByte(accumulation[p * 4 + c]);
        out[p * 4 + 3] = 255;
    }
    benchmark::DoNotOptimize(out.data());
    return secondsSince(start);
}

void Capture(benchmark::State& state)
{
    Setup* s = setup();
    if (!s)
        return state.SkipWithError("no GL device");
    s->mParams.mSampling = int(state.range(0));
    const double readback = readbackSeconds(), conversion = conversionSeconds();
    double total = 0.0, render = 0.0, post = 0.0;
    int samples = 0;
    for (auto _ : state) {
        s->mSceneRender->mSeconds = 0.0;
        s->mSceneRender->mCalls = 0;
        s->mPostRender->mSeconds = 0.0;
        const Clock::time_point start = Clock::now();
        const SmartReference<vesk::Image> image = ImageCapture::captureImage(s->mParams, INT_MAX);
        total += secondsSince(start);
        if (!image || image->desc.width != sSide)
            return state.SkipWithError("the capture failed");
        render += s->mSceneRender->mSeconds;
        post += s->mPostRender->mSeconds;
        samples += s->mSceneRender->mCalls;
    }
    const double perSample = (total / state.iterations() - conversion) / (samples / double(state.iterations()));
    const double bytes = double(sSide) * sSide * (8 + 4) + double(sTile) * sTile * 4 + s->mTargets;
    const double peak = peakResidentBytes();
    state.counters["RenderMs"] = 1e3 * render / samples;
    state.counters["PostMs"] = 1e3 * post / samples;
    state.counters["RestMs"] = 1e3 * (perSample - (render + post) / samples);
    state.counters["ReadbackMs"] = 1e3 * readback;
    state.counters["ConversionMs"] = 1e3 * conversion;
    state.counters["PlainFrameMs"] = 1e3 * s->mPlainSeconds;
    state.counters["SampleOverPlain"] = perSample / s->mPlainSeconds;
    state.counters["PeakMiB"] = peak / 1048576.0;
    state.counters["AboveSceneMiB"] = (peak - s->mLoaded) / 1048576.0;
    state.counters["ExpectedMiB"] = bytes / 1048576.0;
    state.counters["AboveOverExpected"] = (peak - s->mLoaded) / bytes;
}
BENCHMARK(Capture)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
