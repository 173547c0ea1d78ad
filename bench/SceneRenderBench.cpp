// One frame of the scene renderer over 10,000 small meshes (each its own
// mesh buffer, all with the default material) under the default sky with
// its backdrop, at 1280 x 720, and the frame's CPU time taken apart:
// - Frame: the whole of `render`;
// - Sort: ordering the scene's meshes for one pass (`sortMeshes`);
// - MeshWalk: the renderer's own per-mesh work in one pass (list walk,
//   object values, model matrix push and multiply, the bind that finds no
//   shader), measured on a pass no material draws;
// - BindsAndDraws: the material binds, buffer binds and draws of one pass,
//   with the model matrix loaded directly.
// A frame runs two mesh passes here (the prepass is off): image light, and
// the sort before it. Goal: the renderer's own work (Sort + MeshWalk) at most
// a quarter of the frame. The driver's rasteriser threads are not in the
// CPU times; the queue is drained outside the timing after each frame.
//
// Then the frame of one large model as a person sees it, in wall time with
// the rasteriser's work: a generated mesh of about a million triangles,
// written as OBJ beside this program and read by our OBJ reader, at 1280 x
// 720 with the default material, ambient occlusion and a small Radiance HDR
// panorama (written by the benchmark) as sky and backdrop, with or without
// one directional light with shadows (light:0/1). LargeFrame is render,
// present with the default post effect into an sRGB target and a one-pixel
// read-back; LargePass* split the lit frame (each pass then the read-back).
// LargeFrameBesideF3d sets that frame beside f3d's on the same OBJ,
// panorama and camera under xvfb-run, in the comparison loop of
// BenchCompare.h: each side once unmeasured, then three rounds, each side
// once a round, the side that goes first alternating; ours is the median of
// five frames, f3d's the difference between a run playing fifteen more
// interaction frames and one playing a single frame, over fifteen. The
// counters are each side's mean over the rounds and "ratio", ours over
// f3d's of the rounds' totals. f3d with --ssao --hdri casts no
// shadows, so the fair pair is our frame without the light (goal: ratio at
// most 1); withLight states what our light costs beside it. llvmpipe reads
// LP_NUM_THREADS once, at start: run the program once with LP_NUM_THREADS=8
// and once with 2; f3d gets the same count. f3d is not part of the default
// set-up: `./setup.sh --bench` installs it.
//
// The screen-space steps (Screen*: depth reduction, reflection mask blur,
// reflection gather, reflection composite, ambient occlusion) are timed
// after one frame with local reflections and occlusion on, each beside a
// one-tap full-screen copy of the scene colour into a target of the same
// size (the counter "ratio" is the step over the copy). Both sides wait for
// the GPU, so these are the rasteriser's times too: run the program once per
// thread count (LP_NUM_THREADS) to see how they scale. There is no goal.
// Run from the build folder (shaders, sky and textures are read from data/).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchDevice.h"
#include "BenchLargeModel.h"
#include "BenchPrograms.h"
#include "BenchScratch.h"
#include "corvane/material/frame/Light.h"
#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/services/ChildProcess.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/scene/import/OBJReader.h"
#include "corvane/scene/mesh/NamedMesh.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "corvane/scene/view/PostEffect.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Texture.h"
#include "toolsupport/DataFolder.h"
#include "FullScreenCopy.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/render/SceneRender.h"
#include "corvane/scene/mesh/Mesh.h"
#include "corvane/scene/mesh/MeshBuffer.h"
#include "corvane/scene/mesh/MeshEditor.h"
#include "corvane/scene/mesh/MeshRenderable.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/Mat.h"

using vesk::MeshRenderable;
using vesk::SmartReference;
using vesk::vect;

namespace {

constexpr int sGrid = 100;
constexpr unsigned sWidth = 1280, sHeight = 720;

// A cube of half size 0.2, four vertices and a normal per face.
SmartReference<vesk::Mesh> makeCube()
{
    vesk::MeshDesc desc;
    desc.vertexCount = 24;
    desc.indexCount = 36;
    desc.wireframeIndexCount = 48;
    SmartReference<vesk::Mesh> mesh(new vesk::Mesh(desc));
    float* positions = mesh->allocAttrib(vesk::Mesh::ATTRIB_POSITION, 3);
    float* normals = mesh->allocAttrib(vesk::Mesh::ATTRIB_NORMAL, 3);
    float* texCoords = mesh->allocAttrib(vesk::Mesh::ATTRIB_TEXCOORD0, 2);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const float side = face % 2 ? -1.0f : 1.0f;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            const int vertex = face * 4 + corner;
            float* p = positions + vertex * 3;
            p[axis] = 0.2f * side;
            // Counter-clockwise seen from outside.
            p[u] = 0.2f * corners[corner][0];
            p[v] = 0.2f * corners[corner][1] * side;
            float* n = normals + vertex * 3;
            n[0] = n[1] = n[2] = 0.0f;
            n[axis] = side;
            texCoords[vertex * 2] = corners[corner][0] * 0.5f + 0.5f;
            texCoords[vertex * 2 + 1] = corners[corner][1] * 0.5f + 0.5f;
        }
        const uint32_t base = uint32_t(face * 4);
        const uint32_t triangles[] = {base, base + 1, base + 2, base, base + 2, base + 3};
        const uint32_t lines[] = {base, base + 1, base + 1, base + 2, base + 2, base + 3, base + 3, base};
        for (int i = 0; i < 6; ++i)
            mesh->mIndices[face * 6 + i] = triangles[i];
        for (int i = 0; i < 8; ++i)
            mesh->mWireframeIndices[face * 8 + i] = lines[i];
    }
    return mesh;
}

// The default scene (default sky, its backdrop) with a 100 x 100 grid of
// cubes in front of a 1280 x 720 view, made once.
struct Setup
{
    Setup()
    {
        mRenderer = new vesk::SceneRender(false);
        mScene = new vesk::Scene();
        const SmartReference<vesk::MaterialResource> material = vesk::MaterialResource::create(nullptr, nullptr);
        mMeshes.resize(sGrid * sGrid);
        for (int i = 0; i < sGrid * sGrid; ++i) {
            const SmartReference<vesk::Mesh> cube = makeCube();
            MeshRenderable& renderable = mMeshes[size_t(i)];
            renderable.mMaterial = material;
            renderable.mMeshBuffer = vesk::MeshBuffer::create(cube, material);
            vesk::MeshEditor::computeBounds(cube, renderable.mLocalBounds.min, renderable.mLocalBounds.max);
            renderable.mWorldMatrix[12] = float(i % sGrid - sGrid / 2) * 0.5f;
            renderable.mWorldMatrix[13] = float(i / sGrid - sGrid / 2) * 0.5f;
            renderable.mWorldMatrix[14] = -float(i % 7);
            renderable.mWorldBounds = renderable.mWorldMatrix * renderable.mLocalBounds;
            mScene->addMeshRenderable(&renderable);
        }
        mOptions.mView.mWidth = sWidth;
        mOptions.mView.mHeight = sHeight;
        mOptions.mView.mTransform[14] = 60.0f;
        mState.mOptions = &mOptions;
        mState.mSkyLight = mScene->mActiveSky;
        mScreenOptions = mOptions;
        mScreenOptions.mLocalReflections = true;
        mScreenOptions.mOcclusion = true;
    }

    SmartReference<vesk::SceneRender> mRenderer;
    SmartReference<vesk::Scene> mScene;
    std::vector<MeshRenderable> mMeshes;
    vesk::SceneRenderOptions mOptions;
    // The same view with every screen-space pass on.
    vesk::SceneRenderOptions mScreenOptions;
    vesk::SceneRenderState mState;
    corvane_bench::FullScreenCopy mCopy;
    bool mScreenReady = false;
};

Setup* setup()
{
    static Setup* const sSetup = corvane_bench::haveDevice() ? new Setup() : nullptr;
    return sSetup;
}

// The camera of a frame pushed around a pass-level measurement.
class Camera
{
public:
    explicit Camera(const Setup& s) { s.mRenderer->pushCamera(s.mOptions, 0.0f, true); }
    ~Camera() { vesk::SceneRender::popCamera(); }
};

void Frame(benchmark::State& state)
{
    Setup* s = setup();
    if (!s)
        return state.SkipWithError("no GL device");
    for (auto _ : state) {
        s->mRenderer->render(s->mOptions, *s->mScene);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
}
BENCHMARK(Frame)->Unit(benchmark::kMillisecond);

void Sort(benchmark::State& state)
{
    Setup* s = setup();
    if (!s)
        return state.SkipWithError("no GL device");
    std::vector<const MeshRenderable*> sorted;
    for (auto _ : state) {
        s->mRenderer->sortMeshes(s->mOptions.mView, s->mScene->mRenderables, sorted);
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(Sort)->Unit(benchmark::kMillisecond);

void MeshWalk(benchmark::State& state)
{
    Setup* s = setup();
    if (!s)
        return state.SkipWithError("no GL device");
    const Camera camera(*s);
    for (auto _ : state)
        s->mRenderer->renderMeshes(vesk::PASS_EXPORT, s->mScene->mRenderables, s->mState, nullptr);
}
BENCHMARK(MeshWalk)->Unit(benchmark::kMillisecond);

void BindsAndDraws(benchmark::State& state)
{
    Setup* s = setup();
    if (!s)
        return state.SkipWithError("no GL device");
    const Camera camera(*s);
    cpr::Render::setFrameBuffer(&s->mRenderer->mBacking.mSceneFrameBuffer);
    for (auto _ : state) {
        for (const MeshRenderable* mesh : s->mScene->mRenderables) {
            cpr::Mat::load(mesh->mWorldMatrix.m);
            if (!mesh->mMaterial->bind(vesk::PASS_IMAGE_LIGHT, s->mState))
                continue;
            mesh->mMeshBuffer->bind(1);
            mesh->mMeshBuffer->draw(1);
            mesh->mMaterial->unbind(vesk::PASS_IMAGE_LIGHT);
        }
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    cpr::Mat::loadIdentity();
    cpr::Render::setFrameBuffer(nullptr);
}
BENCHMARK(BindsAndDraws)->Unit(benchmark::kMillisecond);

// The large model's frame.

// The camera of both viewers.
const float sEye[3] = {5.0f, 4.0f, 7.0f};
const float sTarget[3] = {0.0f, 0.0f, 0.0f};

struct LargeSetup
{
    bool ready = false;
    std::string model;
    std::string panorama;
    SmartReference<vesk::SceneRender> renderer;
    SmartReference<vesk::PostRender> post;
    SmartReference<vesk::Scene> scene;
    MeshRenderable mesh;
    SmartReference<vesk::Light> light;
    vesk::SceneRenderOptions options;

    // The light in the scene or out of it.
    void useLight(bool on)
    {
        if (on)
            scene->addLight(light.get());
        else
            scene->removeLight(light.get());
    }

    cpr::Texture color;
    cpr::FrameBuffer target;
};

LargeSetup* largeSetup()
{
    static LargeSetup* const sSetup = [] {
        LargeSetup* s = new LargeSetup();
        if (!vesk::moveToDataFolder("SceneRenderBench") || !corvane_bench::haveDevice())
            return s;
        s->model = corvane_bench::writeLargeModel();
        s->panorama = corvane_bench::writePanorama();
        vesk::FileStream stream(s->model.c_str());
        std::vector<vesk::NamedMesh> meshes;
        if (!vesk::OBJReader::read(stream, 0, meshes) || meshes.size() != 1)
            return s;
        const SmartReference<vesk::MaterialResource> material = vesk::MaterialResource::create(nullptr, nullptr);
        s->mesh.mMaterial = material;
        s->mesh.mMeshBuffer = vesk::MeshBuffer::create(meshes[0].mesh, material);
        vesk::MeshEditor::computeBounds(meshes[0].mesh, s->mesh.mLocalBounds.min, s->mesh.mLocalBounds.max);
        s->mesh.mWorldBounds = s->mesh.mLocalBounds;
        s->scene = new vesk::Scene();
        s->scene->reset();
        const SmartReference<vesk::SkyBoxResource> sky = vesk::SkyBoxResource::createFromImage(s->panorama.c_str());
        if (!sky || !s->scene->mSky || !s->mesh.mMeshBuffer)
            return s;
        s->scene->mSky->setSkyBox(sky);
        s->scene->addMeshRenderable(&s->mesh);
        s->light = new vesk::Light();
        s->light->mType = vesk::Light::LIGHT_DIRECTIONAL;
        s->light->mCastShadows = true;
        s->light->mWorldMatrix.setColumn(2, vect(-0.4f, 0.8f, 0.45f).getUnit());
        s->scene->addLight(s->light.get());

        vesk::View& view = s->options.mView;
        view.mWidth = sWidth;
        view.mHeight = sHeight;
        const vect back = vect(sEye[0] - sTarget[0], sEye[1] - sTarget[1], sEye[2] - sTarget[2]).getUnit();
        const vect right = vect(0.0f, 1.0f, 0.0f).cross(back).getUnit();
        view.mTransform.setColumn(0, right);
        view.mTransform.setColumn(1, back.cross(right));
        view.mTransform.setColumn(2, back);
        view.mTransform.setColumn(3, vect(sEye[0], sEye[1], sEye[2], 1.0f));
        s->options.mDrawSky = true;
        s->options.mOcclusion = true;

        cpr::TextureDesc desc;
        desc.width = sWidth;
        desc.height = sHeight;
        desc.renderTarget = true;
        desc.sRGB = true;
        s->renderer = new vesk::SceneRender(false);
        s->post = new vesk::PostRender();
        s->ready = s->color.create(desc, static_cast<const void*>(nullptr)) && s->target.create(&s->color, nullptr);
        return s;
    }();
    return sSetup;
}

// One pixel of the presented picture read back: the driver's queue is done.
void readBack(LargeSetup& s)
{
    uint8_t pixel[4];
    cpr::Render::setFrameBuffer(&s.target);
    cpr::Render::copyFrameBufferToMemory(pixel, {int32_t(sWidth / 2), int32_t(sHeight / 2), 1, 1}, 0);
    cpr::Render::setFrameBuffer(nullptr);
    benchmark::DoNotOptimize(pixel);
}

void present(LargeSetup& s)
{
    vesk::PostRenderOptions post;
    post.mSource = &s.renderer->mBacking;
    post.mTarget = &s.target;
    s.post->present(post, vesk::PostEffect(), false);
}

// One frame's wall time in milliseconds.
double frameMilliseconds(LargeSetup& s)
{
    const auto start = std::chrono::steady_clock::now();
    s.renderer->render(s.options, *s.scene);
    present(s);
    readBack(s);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double rasterThreads()
{
    const char* threads = std::getenv("LP_NUM_THREADS");
    return threads ? std::atof(threads) : double(sysconf(_SC_NPROCESSORS_ONLN));
}

void LargeFrame(benchmark::State& state)
{
    LargeSetup* s = largeSetup();
    if (!s || !s->ready)
        return state.SkipWithError("no GL device, data folder, model or panorama");
    s->useLight(state.range(0) != 0);
    for (auto _ : state)
        state.SetIterationTime(frameMilliseconds(*s) / 1000.0);
    state.counters["triangles"] = double(s->mesh.mMeshBuffer->mIndexCount / 3);
    state.counters["rasterThreads"] = rasterThreads();
}
BENCHMARK(LargeFrame)->ArgName("light")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

// The frame's state as render fills it before its passes, with the camera
// pushed; the prepass has run (the frame's own order) when asked.
class LargeFrameState
{
public:
    LargeFrameState(LargeSetup& s, bool prepass) : mSetup(s)
    {
        s.renderer->render(s.options, *s.scene);
        s.renderer->pushCamera(s.options, 0.0f, true);
        mTargets = s.renderer->mBacking.getTargets();
        mState.mOptions = &s.options;
        mState.mFrameBacking = &mTargets;
        mState.mNoiseTexture = s.renderer->getNoiseTexture();
        mState.mReflectionTexture = s.renderer->getWhiteTexture();
        mState.mMaskTexture = s.renderer->getWhiteTexture();
        mState.mPrepassDone = prepass;
        cpr::Render::setFrameBuffer(&s.renderer->mBacking.mSceneFrameBuffer);
    }
    ~LargeFrameState()
    {
        vesk::SceneRender::popCamera();
        cpr::Render::setFrameBuffer(nullptr);
    }
    vesk::SceneRenderState mState;

private:
    LargeSetup& mSetup;
    vesk::FrameBackingTargets mTargets;
};

template <typename Pass>
void largePass(benchmark::State& state, Pass pass)
{
    LargeSetup* s = largeSetup();
    if (!s || !s->ready)
        return state.SkipWithError("no GL device, data folder, model or panorama");
    s->useLight(true);
    LargeFrameState frame(*s, true);
    for (auto _ : state) {
        pass(*s, frame.mState);
        readBack(*s);
    }
}

void LargePassPrepass(benchmark::State& state)
{
    largePass(state, [](LargeSetup& s, vesk::SceneRenderState& frame) {
        s.renderer->renderDepthNormal(s.options, *s.scene, frame);
    });
}
BENCHMARK(LargePassPrepass)->Unit(benchmark::kMillisecond)->UseRealTime();

void LargePassBackdropAndImageLight(benchmark::State& state)
{
    largePass(state, [](LargeSetup& s, vesk::SceneRenderState& frame) {
        cpr::Render::setFrameBuffer(&s.renderer->mBacking.mSceneFrameBuffer);
        s.scene->mSky->mSkyBox->drawBackground(s.scene->mSky->getRenderSettings());
        s.renderer->renderSkyBoxLighting(s.options, *s.scene, frame);
    });
}
BENCHMARK(LargePassBackdropAndImageLight)->Unit(benchmark::kMillisecond)->UseRealTime();

void LargePassShadowMapAndMask(benchmark::State& state)
{
    std::vector<const MeshRenderable*> receivers;
    largePass(state, [&](LargeSetup& s, vesk::SceneRenderState& frame) {
        receivers.clear();
        s.renderer->renderShadow(s.light.get(), *s.scene, frame, receivers);
    });
}
BENCHMARK(LargePassShadowMapAndMask)->Unit(benchmark::kMillisecond)->UseRealTime();

void LargePassDirectLight(benchmark::State& state)
{
    largePass(state, [](LargeSetup& s, vesk::SceneRenderState& frame) {
        cpr::Render::pushBlendState(&s.renderer->getBlendState(vesk::SceneRender::BLEND_ADDITIVE));
        cpr::Render::pushRasterState(&s.renderer->getRasterState(vesk::SceneRender::RASTER_OFFSET));
        cpr::Render::pushDepthStencilState(&s.renderer->getDepthState(vesk::SceneRender::DEPTH_TEST_ONLY));
        frame.mLight = s.light.get();
        s.renderer->renderMeshes(vesk::PASS_DIRECT_LIGHT, s.scene->mRenderables, frame,
                                 &s.renderer->getRasterState(vesk::SceneRender::RASTER_OFFSET_NO_CULL));
        frame.mLight = nullptr;
        cpr::Render::popDepthStencilState();
        cpr::Render::popRasterState();
        cpr::Render::popBlendState();
    });
}
BENCHMARK(LargePassDirectLight)->Unit(benchmark::kMillisecond)->UseRealTime();

void LargePassPresent(benchmark::State& state)
{
    largePass(state, [](LargeSetup& s, vesk::SceneRenderState&) { present(s); });
}
BENCHMARK(LargePassPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

// f3d beside it.

constexpr int sRounds = 3;
constexpr int sOurFrames = 5;
constexpr int sMoreFrames = 15;

// A recorded interaction: the left button pressed at the centre, moves
// back and forth one pixel a frame ending one pixel right of the press,
// the release there.
std::string writeMoves(int moves)
{
    const std::string path = corvane_bench::scratch().file(("moves" + std::to_string(moves) + ".log").c_str());
    std::ofstream out(path);
    out << "# StreamVersion 1.1\n";
    out << "LeftButtonPressEvent 640 360 0 0 0 0 0\n";
    for (int i = 0; i < moves; ++i)
        out << "MouseMoveEvent " << (i % 2 == 0 ? 641 : 640) << " 360 0 0 0 0 0\n";
    out << "LeftButtonReleaseEvent 641 360 0 0 0 0 0\n";
    return path;
}

std::string triple(const float* v)
{
    std::ostringstream text;
    text << v[0] << "," << v[1] << "," << v[2];
    return text.str();
}

// One f3d run playing the log, in seconds; negative when it failed or wrote
// no picture.
double runF3d(const LargeSetup& s, const std::string& moves, const std::string& threads)
{
    const std::string picture = corvane_bench::scratch().file("f3d.png");
    std::filesystem::remove(picture);
    const float up[3] = {0.0f, 1.0f, 0.0f};
    std::ostringstream angle;
    angle << s.options.mView.mFieldOfView;
    std::vector<std::string> f3d = corvane_bench::f3dOpening(s.model, s.panorama);
    f3d.insert(f3d.end(), {"--camera-position", triple(sEye), "--camera-focal-point", triple(sTarget),
                           "--camera-view-up", triple(up), "--camera-view-angle", angle.str(),
                           "--interaction-test-play", moves, "--output", picture});
    const std::vector<std::string> arguments = corvane_bench::underXvfb(threads, f3d);
    vesk::ChildProcessDesc desc;
    desc.arguments = arguments;
    vesk::ChildProcess child;
    const auto start = std::chrono::steady_clock::now();
    if (!child.start(desc))
        return -1.0;
    const bool exited = child.wait(nullptr).exitedWith(0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!exited || !std::filesystem::exists(picture))
        return -1.0;
    return seconds;
}

// f3d's frame in milliseconds: the run playing sMoreFrames more interaction
// frames less the run playing one; negative when either failed.
double f3dFrameMilliseconds(const LargeSetup& s, const std::string& once, const std::string& more,
                            const std::string& threads)
{
    const double shortRun = runF3d(s, once, threads);
    const double longRun = runF3d(s, more, threads);
    if (shortRun < 0.0 || longRun < 0.0)
        return -1.0;
    return (longRun - shortRun) / sMoreFrames * 1000.0;
}

void LargeFrameBesideF3d(benchmark::State& state, bool light)
{
    LargeSetup* s = largeSetup();
    if (!s || !s->ready)
        return state.SkipWithError("no GL device, data folder, model or panorama");
    if (!corvane_bench::onPath("f3d") || !corvane_bench::onPath("xvfb-run"))
        return state.SkipWithError("f3d (or xvfb-run) is not installed, so the comparison was not run: "
                                   "./setup.sh --bench installs it");
    const std::string threads = std::to_string(int(rasterThreads()));
    const std::string once = writeMoves(1), more = writeMoves(1 + sMoreFrames);
    s->useLight(light);
    // The unmeasured round builds the programs of the lights.
    const std::vector<double> totals = corvane_bench::compareMeasuredSides(
        state, {{[s] {
                     std::vector<double> frames;
                     for (int frame = 0; frame < sOurFrames; ++frame)
                         frames.push_back(frameMilliseconds(*s));
                     return corvane_bench::median(frames) / 1000.0;
                 },
                 "our frame failed"},
                {[&] { return f3dFrameMilliseconds(*s, once, more, threads) / 1000.0; },
                 "f3d failed (non-zero exit, timeout or no picture)"}});
    if (totals.empty())
        return;
    if (totals[1] <= 0.0)
        return state.SkipWithError("f3d's frames took no time beside its start: no frame time measured");
    const double rounds = double(state.iterations());
    state.counters["oursFrameMs"] = totals[0] * 1000.0 / rounds;
    state.counters["f3dFrameMs"] = totals[1] * 1000.0 / rounds;
    state.counters["ratio"] = totals[0] / totals[1];
    state.counters["rasterThreads"] = rasterThreads();
}
BENCHMARK_CAPTURE(LargeFrameBesideF3d, fair, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(sRounds);
BENCHMARK_CAPTURE(LargeFrameBesideF3d, withLight, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(sRounds);

// One screen-space step beside the copy, after a frame that filled every
// target the steps read.
void screenStepBeside(benchmark::State& state, const std::function<void(Setup&)>& step)
{
    Setup* s = setup();
    if (!s)
        return state.SkipWithError("no GL device");
    if (!s->mScreenReady) {
        s->mRenderer->render(s->mScreenOptions, *s->mScene);
        s->mScreenReady = s->mCopy.create();
    }
    if (!s->mScreenReady)
        return state.SkipWithError("no copy program");
    const Camera camera(*s);
    const vesk::FrameBacking& backing = s->mRenderer->mBacking;
    corvane_bench::compareWithRatio(
        state, int64_t(sWidth) * sHeight * 4, int64_t(sWidth) * sHeight,
        [&] {
            step(*s);
            glFinish();
        },
        [&] {
            cpr::Render::setFrameBuffer(&backing.mReflectionGatherFrameBuffer);
            s->mCopy.draw(backing.mSceneColorTexture);
            glFinish();
        });
    cpr::Render::setFrameBuffer(nullptr);
}

void ScreenDepthReduce(benchmark::State& state)
{
    screenStepBeside(state, [](Setup& s) { s.mRenderer->reduceDepth(); });
}
BENCHMARK(ScreenDepthReduce)->UseManualTime()->Unit(benchmark::kMillisecond);

void ScreenMaskBlur(benchmark::State& state)
{
    screenStepBeside(state, [](Setup& s) { s.mRenderer->blurReflectionMask(); });
}
BENCHMARK(ScreenMaskBlur)->UseManualTime()->Unit(benchmark::kMillisecond);

void ScreenGather(benchmark::State& state)
{
    screenStepBeside(state, [](Setup& s) { s.mRenderer->gatherReflections(); });
}
BENCHMARK(ScreenGather)->UseManualTime()->Unit(benchmark::kMillisecond);

void ScreenComposite(benchmark::State& state)
{
    screenStepBeside(state, [](Setup& s) { s.mRenderer->addGatheredReflections(); });
}
BENCHMARK(ScreenComposite)->UseManualTime()->Unit(benchmark::kMillisecond);

void ScreenOcclusion(benchmark::State& state)
{
    vesk::SceneRenderState frame{};
    screenStepBeside(state, [&](Setup& s) { s.mRenderer->renderOcclusion(s.mScreenOptions, frame); });
}
BENCHMARK(ScreenOcclusion)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
