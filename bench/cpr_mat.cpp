// cpr::Mat against GLM on what drawing code does per object: set the model
// matrix, then fetch the model-view-projection and the inverse-transpose
// model-view; and a plain 4 x 4 inverse.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <random>
#include <vector>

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

void BM_CprPerObjectMatrices(benchmark::State& state)
{
    loadInMode(cpr::Mat::MODE_VIEW, kView);
    loadInMode(cpr::Mat::MODE_PROJECTION, kProjection);
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    const std::vector<cpr::Mat::Matrix>& inputs = alignedModels();
    size_t index = 0;
    for (auto _ : state) {
        cpr::Mat::load(inputs[index++ % kModels].m);
        benchmark::DoNotOptimize(cpr::Mat::getModelViewProjection());
        benchmark::DoNotOptimize(cpr::Mat::getInverseModelViewTranspose());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CprPerObjectMatrices);

void BM_GlmPerObjectMatrices(benchmark::State& state)
{
    const std::vector<glm::mat4>& inputs = models();
    size_t index = 0;
    glm::mat4 modelViewProjection, inverseTranspose;
    for (auto _ : state) {
        const glm::mat4 modelView = kView * inputs[index++ % kModels];
        modelViewProjection = kProjection * modelView;
        inverseTranspose = glm::transpose(glm::inverse(modelView));
        benchmark::DoNotOptimize(modelViewProjection);
        benchmark::DoNotOptimize(inverseTranspose);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GlmPerObjectMatrices);

void BM_CprInvert(benchmark::State& state)
{
    const std::vector<cpr::Mat::Matrix>& inputs = alignedModels();
    cpr::Mat::Matrix out;
    size_t index = 0;
    for (auto _ : state) {
        cpr::Mat::invertSIMD(inputs[index++ % kModels].m, out.m);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CprInvert);

void BM_GlmInvert(benchmark::State& state)
{
    const std::vector<glm::mat4>& inputs = models();
    glm::mat4 out;
    size_t index = 0;
    for (auto _ : state) {
        out = glm::inverse(inputs[index++ % kModels]);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GlmInvert);

} // namespace
