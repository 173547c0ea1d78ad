// The undo history's snapshots, each beside what it must not cost much
// more than, in the same run (see BenchCompare.h); the counter "ratio" is
// ours over the reference:
// - an unchanged scene of about 200 MB (BenchMeshScene.h) beside memcpy of
//   its byte count into a buffer kept between rounds, as the history keeps
//   its write buffer; goal at most 2;
// - an unchanged scene of 10,100 small objects beside Scene::write of it to
//   a memory stream given its final capacity; goal at most 2, so finding
//   the shared blocks costs no more than writing them;
// - twenty snapshots that each move one mesh object of the 200 MB scene:
//   the chain's bytes (distinct chunks once, plus the state records) over
//   the scene's size, goal at most 1.2, and the write buffer's capacity;
// - one changed mesh block per snapshot of the 200 MB scene: the time of a
//   snapshot and the chain's size after twenty, reported.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "BenchCompare.h"
#include "BenchDevice.h"
#include "BenchMeshScene.h"
#include "corvane/editor/history/History.h"
#include "corvane/editor/history/HistoryState.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/objects/Scene.h"

namespace {

using corvane_bench::compareWithRatio;
using vesk::History;
using vesk::HistoryState;
using vesk::Mesh;
using vesk::SmartReference;

constexpr int sGroups = 100;
constexpr int sObjectsPerGroup = 100;
constexpr double sMB = 1e6;

std::string written(const vesk::Scene& scene)
{
    return corvane_bench::writtenBytes([&scene](vesk::Serializer& out) { scene.write(out); });
}

struct Fixture
{
    SmartReference<vesk::Scene> meshes;
    std::vector<SmartReference<Mesh>> meshList;
    std::string meshBytes;
    SmartReference<vesk::Scene> objects;
    std::string objectBytes;
};

Fixture& fixture()
{
    static const std::unique_ptr<Fixture> sFixture = [] {
        auto f = std::make_unique<Fixture>();
        if (!corvane_bench::haveDevice())
            std::abort();
        f->meshes =
            corvane_bench::makeMeshScene([&f](const SmartReference<Mesh>& mesh) { f->meshList.push_back(mesh); });
        f->meshBytes = written(*f->meshes);
        f->objects = new vesk::Scene();
        for (int g = 0; g < sGroups; ++g) {
            vesk::SceneObject* group = new vesk::GroupSceneObject(f->objects.get());
            group->mName = "Group " + std::to_string(g);
            f->objects->addObject(group);
            for (int i = 0; i < sObjectsPerGroup; ++i) {
                vesk::SceneObject* object = new vesk::GroupSceneObject(f->objects.get());
                object->mName = "Object " + std::to_string(i);
                object->mLocalMatrix[12] = float(i);
                object->mLocalMatrix[13] = float(g);
                group->addChild(object);
            }
        }
        f->objectBytes = written(*f->objects);
        std::printf("scenes of %.1f MB and %.1f MB\n", double(f->meshBytes.size()) / sMB,
                    double(f->objectBytes.size()) / sMB);
        return f;
    }();
    return *sFixture;
}

// What the chain holds: every distinct chunk once, and the state records
// with their chunk lists.
int64_t chainBytes(const History& history)
{
    const HistoryState* state = history.getCurrent();
    while (state && state->mPrev)
        state = state->mPrev;
    std::set<const vesk::HistoryChunk*> chunks;
    int64_t bytes = 0;
    for (; state; state = state->mNext) {
        bytes += int64_t(sizeof(HistoryState) + state->mChunks.capacity() * sizeof(state->mChunks[0]));
        for (const auto& chunk : state->mChunks) {
            if (chunks.insert(chunk.get()).second)
                bytes += int64_t(sizeof(vesk::HistoryChunk)) + chunk->mSize;
        }
    }
    return bytes;
}

void UnchangedMeshScene(benchmark::State& state)
{
    Fixture& f = fixture();
    History history(f.meshes.get());
    history.pushIfModified();
    const size_t size = f.meshBytes.size();
    const std::unique_ptr<char[]> copy(new char[size]);
    compareWithRatio(
        state, int64_t(size), 1,
        [&history] {
            if (history.pushIfModified())
                std::abort();
        },
        [&f, &copy, size] {
            std::memcpy(copy.get(), f.meshBytes.data(), size);
            benchmark::DoNotOptimize(copy.get());
        });
}

void UnchangedManyObjects(benchmark::State& state)
{
    Fixture& f = fixture();
    History history(f.objects.get());
    history.pushIfModified();
    compareWithRatio(
        state, int64_t(f.objectBytes.size()), sGroups * sObjectsPerGroup,
        [&history] {
            if (history.pushIfModified())
                std::abort();
        },
        [&f] {
            vesk::MemoryWriteStream stream(int64_t(f.objectBytes.size()), 1 << 20);
            vesk::Serializer out(stream);
            f.objects->write(out);
        });
}

// Twenty snapshots after the first, each after edit(step).
template <typename Edit>
void twentySteps(benchmark::State& state, Edit edit)
{
    Fixture& f = fixture();
    int64_t chain = 0;
    int64_t buffer = 0;
    std::unique_ptr<History> history;
    for (auto _ : state) {
        state.PauseTiming();
        history = std::make_unique<History>(f.meshes.get());
        history->pushIfModified();
        state.ResumeTiming();
        for (int step = 0; step < History::sMaxStates; ++step) {
            edit(step);
            if (!history->pushIfModified())
                std::abort();
            buffer = std::max(buffer, history->getBufferCapacity());
        }
        state.PauseTiming();
        chain = chainBytes(*history);
        history.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * History::sMaxStates);
    state.counters["chainMB"] = double(chain) / sMB;
    state.counters["chainRatio"] = double(chain) / double(f.meshBytes.size());
    state.counters["bufferMB"] = double(buffer) / sMB;
}

void TwentyObjectMoves(benchmark::State& state)
{
    Fixture& f = fixture();
    twentySteps(state, [&f](int step) {
        vesk::SceneObject* object = f.meshes->mRoot->mChildren[2 + step % corvane_bench::sMeshSceneMeshes].get();
        object->mLocalMatrix[12] += 1.0f;
        object->transformChanged();
    });
}

void TwentyChangedMeshBlocks(benchmark::State& state)
{
    Fixture& f = fixture();
    twentySteps(state, [&f](int step) {
        const SmartReference<Mesh>& mesh = f.meshList[size_t(step) % f.meshList.size()];
        mesh->mAttribs[Mesh::ATTRIB_POSITION][size_t(step)] += 1.0f;
    });
}

} // namespace

BENCHMARK(UnchangedMeshScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(UnchangedManyObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(TwentyObjectMoves)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TwentyChangedMeshBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);
