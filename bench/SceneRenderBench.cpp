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

#include <functional>
#include <memory>
#include <vector>

#include "BenchCompare.h"
#include "BenchDevice.h"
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
