// One editor frame (update and draw) with the viewport at 1280 x 720 on a
// scene of a framed sphere of 80,000 triangles under the default sky,
// mono and red/cyan, and beside it the same views drawn by the renderers
// alone: per eye the scene, depth of field and presentation (`ViewRender`)
// into the same rectangle. Goal: the editor (input, layout, view hash,
// guides, gizmo overlay, panels) adds at most 10 % to the renderers' time.
// Times are wall-clock with the GL queue drained in each iteration, since
// the rasteriser's work is most of a frame. On a shared machine run with
// LP_NUM_THREADS=0: llvmpipe then rasterises on the calling thread, and the
// CPU column holds the whole frame whatever else the machine does. Run from
// the build folder.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "BenchEditor.h"
#include "BenchScratch.h"
#include "corvane/editor/app/Editor.h"
#include "corvane/editor/app/Viewport.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/render/PostRender.h"
#include "corvane/render/PostRenderOptions.h"
#include "corvane/render/SceneRender.h"
#include "corvane/render/ViewRender.h"
#include "corvane/render/ViewRenderDesc.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/Render.h"

namespace {

// The viewport's size; the window adds the two side columns.
constexpr int sViewWidth = 1280;
constexpr int sViewHeight = 720;
constexpr int sRings = 200;
constexpr int sSegments = 200;

// A UV sphere of radius 1 as a Wavefront file.
void writeSphere(const std::string& path)
{
    std::ofstream out(path);
    const double pi = vesk::MathUtil::sPiDouble;
    for (int ring = 0; ring <= sRings; ++ring) {
        const double theta = pi * ring / sRings;
        for (int segment = 0; segment < sSegments; ++segment) {
            const double phi = 2.0 * pi * segment / sSegments;
            out << "v " << std::sin(theta) * std::cos(phi) << ' ' << std::cos(theta) << ' '
                << std::sin(theta) * std::sin(phi) << '\n';
        }
    }
    for (int ring = 0; ring < sRings; ++ring) {
        for (int segment = 0; segment < sSegments; ++segment) {
            const int a = ring * sSegments + segment + 1;
            const int b = ring * sSegments + (segment + 1) % sSegments + 1;
            out << "f " << a << ' ' << a + sSegments << ' ' << b + sSegments << ' ' << b << '\n';
        }
    }
}

// The editor with the sphere imported.
struct Session : corvane_bench::EditorSession
{
    Session() : EditorSession(sViewWidth + 2 * int(vesk::Editor::sColumnWidth), sViewHeight)
    {
        const std::string model = corvane_bench::scratch().file("sphere.obj");
        writeSphere(model);
        ready = ready && editor().importModel(model.c_str());
    }
};

Session& session()
{
    // Kept until the process exits, as the application keeps its editor.
    static Session* sSession = new Session();
    return *sSession;
}

void setStereo(int32_t mode)
{
    session().editor().mScene->mDocument->mStereoMode = mode;
    // A few frames, so the targets exist and the view is still.
    for (int i = 0; i < 4; ++i)
        session().frame();
    glFinish();
}

void BM_EditorFrame(benchmark::State& state)
{
    if (!session().ready) {
        state.SkipWithError("no editor");
        return;
    }
    setStereo(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        session().frame();
        glFinish();
    }
}

void BM_RenderersAlone(benchmark::State& state)
{
    if (!session().ready) {
        state.SkipWithError("no editor");
        return;
    }
    const int32_t stereo = static_cast<int32_t>(state.range(0));
    setStereo(stereo);
    vesk::Editor& editor = session().editor();
    const vesk::Scene& scene = *editor.mScene;
    const vesk::DocumentSceneObject& document = *scene.mDocument;
    const vesk::CameraSceneObject& camera = *editor.mViewport->getCurrentCamera();
    const int eyes = stereo == vesk::DocumentSceneObject::STEREO_NONE ? 1 : 2;
    float rect[4];
    const vesk::GUIRect& bounds = editor.mViewport->getBounds();
    vesk::Viewport::getDeviceRect(bounds, editor.getBounds().getWidth(), editor.getBounds().getHeight(), rect);
    for (auto _ : state) {
        for (int eye = 0; eye < eyes; ++eye) {
            vesk::SceneRenderOptions options = document.mRenderOptions;
            options.mView = camera.mView;
            options.mView.mWidth = sViewWidth;
            options.mView.mHeight = sViewHeight;
            options.mView.mEyeOffset = (eye == 0 ? -0.5f : 0.5f) * (eyes == 2 ? document.mEyeSeparation : 0.0f);
            scene.findOptimalZPlanes(options.mView);
            vesk::ViewRenderDesc frame;
            frame.mScene = &scene;
            frame.mSceneRender = editor.mSceneRender.get();
            frame.mPostRender = editor.mPostRender.get();
            frame.mOptions = &options;
            frame.mDepthOfField = &camera.mDOF;
            frame.mPostEffect = &camera.mPostEffect;
            frame.mPost.mFlags = (1u << stereo) | (vesk::PostRenderOptions::FLAG_LEFT_EYE << eye);
            frame.mPost.mTemporalAA = eyes == 1 && document.mAntiAliasing == 1;
            std::copy(rect, rect + 4, frame.mPost.mRect);
            vesk::ViewRender::render(frame);
        }
        glFinish();
    }
}

} // namespace

BENCHMARK(BM_EditorFrame)
    ->Arg(vesk::DocumentSceneObject::STEREO_NONE)
    ->Arg(vesk::DocumentSceneObject::STEREO_RED_CYAN)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderersAlone)
    ->Arg(vesk::DocumentSceneObject::STEREO_NONE)
    ->Arg(vesk::DocumentSceneObject::STEREO_RED_CYAN)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
