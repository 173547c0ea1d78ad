// Costs of a material: printing and reading its text (no build), building
// its pass shaders cold (Mesa's shader cache off, nothing cached) and warm
// (every shader from the resource cache), and binding it for the image-light
// pass beside a raw-GL baseline that makes the same uniform calls; and
// binding the default material for the image-light and direct-light passes,
// each beside a raw-GL baseline that sets every active uniform and sampler
// of the pass shader. Each bind and its baseline are timed in the same
// iterations in turn (see BenchCompare.h), 1,000 binds a turn; the counter
// "ratio" is ours over the baseline.
//
// Goals: print under 50 us and read under 500 us for the richest material;
// a warm build at most 1 % of a cold one; bind at most twice the baseline.
// Run from the build folder (shaders and data textures are read from data/).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchDevice.h"
#include "BenchScratch.h"
#include "corvane/material/frame/Light.h"
#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/resource/CodeResource.h"
#include "corvane/platform/resource/ShaderResource.h"
#include "corvane/platform/services/FileSystem.h"
#include "cpr/src/Render.h"
#include "cpr/src/ShaderParam.h"

using vesk::MaterialResource;
using vesk::SmartReference;

namespace {

// Every built class with every field set, a texture among them.
const char sRichest[] = "@Sub SRAlbedo = SRAlbedoMap\n"
                        "    Albedo Map = @Tex file \"albedo.tga\" srgb 1 aniso 4 @EndTex\n"
                        "    Color = 0.8 0.654321 0.123457\n"
                        "@End\n\n"
                        "@Sub SRDiffusion = SRDiffusionLambertian\n"
                        "@End\n\n"
                        "@Sub SRMerge = SRMerge\n"
                        "@End\n\n";

class BenchSky : public vesk::SkyLight
{
public:
    uint32_t getType() const override { return vesk::fourCC("SKYB"); }
};

// The offscreen context and device with Mesa's shader cache off, made once;
// the project folder holds the albedo texture.
bool haveDevice()
{
    static const bool sReady = [] {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        if (!corvane_bench::haveDevice())
            return false;
        const SmartReference<vesk::Image> image =
            vesk::Image::create(vesk::ImageDesc(64, 64, cpr::PIXEL_FORMAT_BGRA8));
        for (uint64_t byte = 0; byte < image->planes[0].size; ++byte)
            image->planes[0].data[byte] = uint8_t(byte * 7);
        const std::string albedo = corvane_bench::scratch().file("albedo.tga");
        vesk::ImageLoader::writeFile(image, albedo.c_str());
        vesk::FileSystem::setProjectDirectory(vesk::FileSystem::getDirectoryOf(albedo.c_str()).c_str());
        return true;
    }();
    return sReady;
}

// The shaders and their files dropped, so the next build compiles anew.
void forgetShaders()
{
    vesk::Resource::cleanCache(vesk::ShaderResource::sType, INT_MAX);
    vesk::Resource::cleanCache(vesk::CodeResource::sType, INT_MAX);
}

void Print(benchmark::State& state)
{
    if (!haveDevice())
        return state.SkipWithError("no GL device");
    MaterialResource material;
    material.read(sRichest);
    for (auto _ : state)
        benchmark::DoNotOptimize(material.toString());
}
BENCHMARK(Print)->Unit(benchmark::kMicrosecond);

void Read(benchmark::State& state)
{
    if (!haveDevice())
        return state.SkipWithError("no GL device");
    for (auto _ : state) {
        MaterialResource material;
        material.read(sRichest);
        benchmark::DoNotOptimize(material);
    }
}
BENCHMARK(Read)->Unit(benchmark::kMicrosecond);

void BuildCold(benchmark::State& state)
{
    if (!haveDevice())
        return state.SkipWithError("no GL device");
    MaterialResource material;
    material.read(sRichest);
    for (auto _ : state) {
        state.PauseTiming();
        material.build(0);
        forgetShaders();
        state.ResumeTiming();
        material.build(0);
    }
}
BENCHMARK(BuildCold)->Unit(benchmark::kMillisecond)->Iterations(5);

void BuildWarm(benchmark::State& state)
{
    if (!haveDevice())
        return state.SkipWithError("no GL device");
    MaterialResource material;
    material.read(sRichest);
    material.build(0);
    for (auto _ : state)
        material.build(0);
}
BENCHMARK(BuildWarm)->Unit(benchmark::kMicrosecond);

// A Lambertian material under a sky and the state a frame hands it.
struct BindFixture
{
    BindFixture()
    {
        material.fromString(sRichest);
        state.mSkyLight = new BenchSky();
        state.mSkyLight->mDiffuseEncoding.mCoefficients[0][0] = 1.0f;
    }

    MaterialResource material;
    vesk::SceneRenderState state{};
};

// Binds per timed call of a side: one bind takes well under a microsecond.
constexpr int sBindsPerCall = 1000;

// Both sides in every iteration (see BenchCompare.h); ratio is ours over
// the raw-GL baseline, items are binds.
void compareBinds(benchmark::State& state, const corvane_bench::Side& ours, const corvane_bench::Side& raw)
{
    corvane_bench::compareWithRatio(state, 0, sBindsPerCall, ours, raw);
}

// The image-light bind beside what it amounts to in GL: the program, the
// uniform values of the same locations and sizes, and the two samplers'
// textures.
void BindImageLight(benchmark::State& state)
{
    if (!haveDevice())
        return state.SkipWithError("no GL device");
    BindFixture fixture;
    cpr::Shader& shader = fixture.material.getShader(vesk::PASS_IMAGE_LIGHT)->getShader();
    const GLuint program = shader.getDelegate().getProgram();
    const auto location = [&](const char* name) {
        const int16_t index = shader.getParameter(name);
        return index < 0 ? -1 : shader.getParam(index)->gl.location;
    };
    const GLint modelLight = location("uModelLightMatrix");
    const GLint inverseTranspose = location("uModelInverseTransposeLightMatrix");
    const GLint modelViewProjection = location("uModelViewProjectionMatrix");
    const GLint camera = location("uLightSpaceCameraPosition");
    const GLint screen = location("uScreenTexCoordScaleBias");
    const GLint albedoColor = location("uAlbedoMapColor");
    const GLint sphere = location("uDiffuseLightSphere");
    std::vector<float> values(64, 0.5f);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    compareBinds(
        state,
        [&] {
            for (int i = 0; i < sBindsPerCall; ++i) {
                fixture.material.bind(vesk::PASS_IMAGE_LIGHT, fixture.state);
                fixture.material.unbind(vesk::PASS_IMAGE_LIGHT);
            }
        },
        [&] {
            for (int i = 0; i < sBindsPerCall; ++i) {
                glUseProgram(program);
                glUniformMatrix4fv(modelLight, 1, GL_FALSE, values.data());
                glUniformMatrix4fv(inverseTranspose, 1, GL_FALSE, values.data());
                glUniform3fv(camera, 1, values.data());
                glUniformMatrix4fv(modelViewProjection, 1, GL_FALSE, values.data());
                glUniform4fv(screen, 1, values.data());
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, texture);
                glUniform3fv(albedoColor, 1, values.data());
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, texture);
                glUniform4fv(sphere, 9, values.data());
            }
        });
    glDeleteTextures(1, &texture);
    glUseProgram(0);
}
BENCHMARK(BindImageLight)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The default material under a sky and a light.
struct DefaultFixture
{
    DefaultFixture()
    {
        material.fromString(MaterialResource::sDefaultText);
        state.mSkyLight = new BenchSky();
        state.mLight = &light;
    }

    MaterialResource material;
    vesk::Light light;
    vesk::SceneRenderState state{};
};

// One active uniform of a program, as GL reports it.
struct ActiveUniform
{
    GLint location;
    GLint size;
    GLenum type;
};

// The default material's bind for a pass beside what any bind of the pass
// amounts to in GL: the program, every active uniform set from the same
// values, and a texture on the unit of every sampler.
void BindDefault(benchmark::State& state)
{
    if (!haveDevice())
        return state.SkipWithError("no GL device");
    DefaultFixture fixture;
    const vesk::MaterialPass pass = vesk::MaterialPass(state.range(0));
    const GLuint program = fixture.material.getShader(pass)->getShader().getDelegate().getProgram();
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    std::vector<ActiveUniform> uniforms;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        ActiveUniform uniform{};
        glGetActiveUniform(program, GLuint(i), sizeof(name), nullptr, &uniform.size, &uniform.type, name);
        uniform.location = glGetUniformLocation(program, name);
        uniforms.push_back(uniform);
    }
    std::vector<float> values(512, 0.5f);
    // A name keeps the kind it is first bound as: one of each.
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    compareBinds(
        state,
        [&] {
            for (int i = 0; i < sBindsPerCall; ++i) {
                fixture.material.bind(pass, fixture.state);
                fixture.material.unbind(pass);
            }
        },
        [&] {
            for (int i = 0; i < sBindsPerCall; ++i) {
                glUseProgram(program);
                GLenum unit = GL_TEXTURE0;
                for (const ActiveUniform& uniform : uniforms) {
                    switch (uniform.type) {
                    case GL_FLOAT: glUniform1fv(uniform.location, uniform.size, values.data()); break;
                    case GL_FLOAT_VEC2: glUniform2fv(uniform.location, uniform.size, values.data()); break;
                    case GL_FLOAT_VEC3: glUniform3fv(uniform.location, uniform.size, values.data()); break;
                    case GL_FLOAT_VEC4: glUniform4fv(uniform.location, uniform.size, values.data()); break;
                    case GL_FLOAT_MAT4:
                        glUniformMatrix4fv(uniform.location, uniform.size, GL_FALSE, values.data());
                        break;
                    default:
                        glActiveTexture(unit++);
                        if (uniform.type == GL_SAMPLER_CUBE)
                            glBindTexture(GL_TEXTURE_CUBE_MAP, textures[1]);
                        else
                            glBindTexture(GL_TEXTURE_2D, textures[0]);
                        break;
                    }
                }
            }
        });
    glDeleteTextures(2, textures);
    glUseProgram(0);
}
BENCHMARK(BindDefault)
    ->Arg(vesk::PASS_IMAGE_LIGHT)
    ->Arg(vesk::PASS_DIRECT_LIGHT)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
