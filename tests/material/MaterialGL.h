#pragma once

#include <string>
#include <vector>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/material/frame/SceneRenderState.h"
#include "support/GLTest.h"

namespace corvane_test {

// What material tests on the device share: a clean device, matrix stacks
// and resource cache after each test, and looking at what a bind sent.
class MaterialGL : public GLTest
{
protected:
    // Texture paths in material texts are relative to the test fixtures.
    void SetUp() override;
    void TearDown() override;

    static cpr::Shader& shaderOf(const vesk::MaterialResource& material, vesk::MaterialPass pass);
    // The passes that got a shader.
    static std::vector<int> passesWithShaders(const vesk::MaterialResource& material);
    // Binds the pass and reads the uniform back; empty when the pass has no
    // shader or the shader no such uniform.
    static std::vector<float> bindAndRead(const vesk::MaterialResource& material, vesk::MaterialPass pass,
                                          const vesk::SceneRenderState& state, const char* name, size_t count,
                                          size_t elementFloats = 0);
    // The texture bound to a sampler of the current pass shader; 0 when none.
    static unsigned boundTexture(const vesk::MaterialResource& material, vesk::MaterialPass pass, const char* name);
    // The active samplers of a program.
    static int samplerCount(cpr::Shader& shader);

private:
    std::string mOldProject;
};

} // namespace corvane_test
