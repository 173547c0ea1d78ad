/*
 * Implements the MaterialGL fixture that material tests on a GL device share. SetUp saves the
 * project directory and points it at the material fixtures. TearDown restores that directory, then
 * clears the current shader, the view rect, the model and view matrices and the resource cache, so
 * one test's device state does not reach the next. The static helpers look at what a bind sent:
 * they find a pass's shader, bind the pass and read uniforms back, ask which 2D texture a
 * sampler's unit holds, and count a program's sampler uniforms.
 */
#include "material/MaterialGL.h"

#include <epoxy/gl.h>

#include <climits>

#include "corvane/platform/services/FileSystem.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "support/GLTestEnvironment.h"
#include "support/UniformReadBack.h"

namespace corvane_test {

void MaterialGL::SetUp()
{
    GLTest::SetUp();
    mOldProject = vesk::FileSystem::getProjectDirectory();
    // The path is joined with CORVANE_SOURCE_DIR by string-literal concatenation at compile time.
    vesk::FileSystem::setProjectDirectory(CORVANE_SOURCE_DIR "/tests/material/fixtures");
}

void MaterialGL::TearDown()
{
    vesk::FileSystem::setProjectDirectory(mOldProject.c_str());
    cpr::Render::setShader(nullptr);
    cpr::Render::setViewRect(GLTestEnvironment::sDisplayRect);
    // Only the model and view stacks are reset here. Each mode is made current before its identity
    // is loaded.
    for (cpr::Mat::Mode mode : {cpr::Mat::MODE_MODEL, cpr::Mat::MODE_VIEW}) {
        cpr::Mat::setMode(mode);
        cpr::Mat::loadIdentity();
    }
    vesk::Resource::cleanCache(0, INT_MAX);
    GLTest::TearDown();
}

cpr::Shader& MaterialGL::shaderOf(const vesk::MaterialResource& material, vesk::MaterialPass pass)
{
    return material.getShader(pass)->getShader();
}

std::vector<int> MaterialGL::passesWithShaders(const vesk::MaterialResource& material)
{
    std::vector<int> passes;
    // A pass index is kept only when usesPass reports true for it, so the result is ascending, for
    // example {0, 1, 2, 3, 4, 5}.
    for (int pass = 0; pass < vesk::PASS_COUNT; ++pass)
        if (material.usesPass(vesk::MaterialPass(pass)))
            passes.push_back(pass);
    return passes;
}

std::vector<float> MaterialGL::bindAndRead(const vesk::MaterialResource& material, vesk::MaterialPass pass,
                                           const vesk::SceneRenderState& state, const char* name, size_t count,
                                           size_t elementFloats)
{
    // When bind fails, the result is empty. A caller comparing it with expected values then sees a
    // mismatch instead of reading a program that was never bound.
    if (!material.bind(pass, state))
        return {};
    return readUniform(shaderOf(material, pass), name, count, elementFloats);
}

unsigned MaterialGL::boundTexture(const vesk::MaterialResource& material, vesk::MaterialPass pass, const char* name)
{
    const int unit = readSamplerUnit(shaderOf(material, pass), name);
    // A negative unit means the shader has no such sampler. 0 is returned because it is never a
    // generated texture name.
    if (unit < 0)
        return 0;
    GLint active = 0;
    // The active unit is saved and then restored after the query, so switching to the sampler's
    // unit does not change which unit later GL calls address.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glActiveTexture(GLenum(active));
    return unsigned(texture);
}

int MaterialGL::samplerCount(cpr::Shader& shader)
{
    const GLuint program = shader.getDelegate().getProgram();
    GLint uniforms = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    int samplers = 0;
    for (GLint i = 0; i < uniforms; ++i) {
        GLint size = 0;
        GLenum type = 0;
        char name[128];
        glGetActiveUniform(program, GLuint(i), sizeof(name), nullptr, &size, &type, name);
        // Each 2D, 3D or cube sampler adds 1 through the bool-to-int conversion. Size is not used,
        // so a sampler array counts once.
        samplers += type == GL_SAMPLER_2D || type == GL_SAMPLER_3D || type == GL_SAMPLER_CUBE;
    }
    return samplers;
}

} // namespace corvane_test
