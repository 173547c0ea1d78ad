// cpr::Mat against GLM on what drawing code does per object: set the model
// matrix, then fetch the model-view-projection and the inverse-transpose
// model-view; and a plain 4 x 4 inverse. GLM is built the way a user after
// speed builds it: with its SIMD intrinsics and aligned types. Each
// iteration runs a batch of objects through both libraries, the one that
// goes first alternating (see BenchCompare.h); ratio = cpr / GLM (goal: at
// most 1.0), and the time per object of each side.
#define GLM_FORCE_INTRINSICS
#define GLM_FORCE_DEFAULT_ALIGNED_GENTYPES
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <random>
#include <vector>

#include "BenchCompare.h"
#include "cpr/src/Mat.h"

namespace {

constexpr size_t kModels = 256;

// Rotations, scales and translations, the same for both libraries.
const std::vector<glm::mat4>& models()
{
    static const std::vector<glm::mat4> sModels = [] {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::vector<glm::mat4> made;
        for (size_t i = 0; i < kModels; ++i) {
            const glm::vec3 offset(10 * unit(random), 10 * unit(random), 10 * unit(random));
            glm::mat4 m = glm::translate(glm::mat4(1.0f), offset);
            m = glm::rotate(m, 3.14159f * unit(random), glm::normalize(glm::vec3(unit(random), unit(random), 1.0f)));
            made.push_back(glm::scale(m, glm::vec3(1.5f + unit(random), 1.5f + unit(random), 1.5f + unit(random))));
        }
        return made;
    }();
    return sModels;
}

// The same matrices, 16-byte aligned as cpr::Mat's SIMD operations need.
const std::vector<cpr::Mat::Matrix>& alignedModels()
{
    static const std::vector<cpr::Mat::Matrix> sModels = [] {
        std::vector<cpr::Mat::Matrix> made(kModels);
        for (size_t i = 0; i < kModels; ++i)
            std::memcpy(made[i].m, glm::value_ptr(models()[i]), sizeof(made[i].m));
        return made;
    }();
    return sModels;
}

const glm::mat4 kView = glm::lookAt(glm::vec3(3, 4, 10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
const glm::mat4 kProjection = glm::perspective(glm::radians(50.0f), 1.5f, 0.1f, 500.0f);

void loadInMode(cpr::Mat::Mode mode, const glm::mat4& m)
{
    cpr::Mat::setMode(mode);
    cpr::Mat::load(glm::value_ptr(m));
}

void reportPair(benchmark::State& state, const std::vector<double>& totals)
{
    const double objects = double(state.iterations()) * kModels;
    state.counters["cpr_ns"] = totals[0] * 1e9 / objects;
    state.counters["glm_ns"] = totals[1] * 1e9 / objects;
    state.counters["ratio"] = totals[0] / totals[1];
}

void cprPerObjectMatrices()
{
    const std::vector<cpr::Mat::Matrix>& inputs = alignedModels();
    for (size_t index = 0; index < kModels; ++index) {
        cpr::Mat::load(inputs[index].m);
        benchmark::DoNotOptimize(cpr::Mat::getModelViewProjection());
        benchmark::DoNotOptimize(cpr::Mat::getInverseModelViewTranspose());
        benchmark::ClobberMemory();
    }
}

void glmPerObjectMatrices()
{
    const std::vector<glm::mat4>& inputs = models();
    glm::mat4 modelViewProjection, inverseTranspose;
    for (size_t index = 0; index < kModels; ++index) {
        const glm::mat4 modelView = kView * inputs[index];
        modelViewProjection = kProjection * modelView;
        inverseTranspose = glm::transpose(glm::inverse(modelView));
        benchmark::DoNotOptimize(modelViewProjection);
        benchmark::DoNotOptimize(inverseTranspose);
        benchmark::ClobberMemory();
    }
}

void PerObjectMatrices(benchmark::State& state)
{
    loadInMode(cpr::Mat::MODE_VIEW, kView);
    loadInMode(cpr::Mat::MODE_PROJECTION, kProjection);
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    reportPair(state, corvane_bench::compareSides(state, {cprPerObjectMatrices, glmPerObjectMatrices}));
}
BENCHMARK(PerObjectMatrices)->UseManualTime();

void cprInvert()
{
    const std::vector<cpr::Mat::Matrix>& inputs = alignedModels();
    cpr::Mat::Matrix out;
    for (size_t index = 0; index < kModels; ++index) {
        cpr::Mat::invertSIMD(inputs[index].m, out.m);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

void glmInvert()
{
    const std::vector<glm::mat4>& inputs = models();
    glm::mat4 out;
    for (size_t index = 0; index < kModels; ++index) {
        out = glm::inverse(inputs[index]);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

void Invert(benchmark::State& state)
{
    reportPair(state, corvane_bench::compareSides(state, {cprInvert, glmInvert}));
}
BENCHMARK(Invert)->UseManualTime();

} // namespace
