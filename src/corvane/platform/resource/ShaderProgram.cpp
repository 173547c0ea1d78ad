/*
 * Gets a program through the shader cache and resolves its uniform indices in the row's order;
 * bind relies on a successful build.
 */
#include "corvane/platform/resource/ShaderProgram.h"

#include "cpr/src/Render.h"

namespace vesk {

bool ShaderProgram::build(const ShaderProgramDesc& desc)
{
    return build(desc, desc.makeVariant());
}

bool ShaderProgram::build(const ShaderProgramDesc& desc, const ShaderResourceDesc& variant)
{
    mTried = true;
    mShader = ShaderResource::create(desc.paths, variant);
    // Filled with -1 before the shader is asked for, so a failed build leaves every param lookup
    // at -1.
    mParams.assign(desc.paramCount, -1);
    if (!mShader)
        return false;
    mShader->getShader().getParameters(desc.params, mParams.data(), static_cast<uint32_t>(desc.paramCount));
    return true;
}

void ShaderProgram::bind() const
{
    cpr::Render::setShader(&mShader->getShader());
}

} // namespace vesk
