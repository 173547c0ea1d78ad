/*
 * Builds a post program from its stage files and variant, then records its uniform indices in name
 * order for param to read.
 */
#include "corvane/render/PostProgram.h"

#include "cpr/src/Render.h"

namespace vesk {

bool PostProgram::build(const char* vertexPath, const char* fragmentPath, const ShaderResourceDesc& desc,
                        const char* const* names, size_t count)
{
    return lookUp(ShaderResource::create(vertexPath, fragmentPath, desc), names, count);
}

bool PostProgram::build(const char* const paths[ShaderText::sStageCount], const ShaderResourceDesc& desc,
                        const char* const* names, size_t count)
{
    return lookUp(ShaderResource::create(paths, desc), names, count);
}

bool PostProgram::lookUp(const SmartReference<ShaderResource>& shader, const char* const* names, size_t count)
{
    // Set before the null check, so a failed build still counts as tried.
    mTried = true;
    mShader = shader;
    // Reset to -1 first, so a failed build leaves every param at -1.
    mParams.assign(count, -1);
    if (!mShader)
        return false;
    mShader->getShader().getParameters(names, mParams.data(), static_cast<uint32_t>(count));
    return true;
}

void PostProgram::bind() const
{
    cpr::Render::setShader(&mShader->getShader());
}

} // namespace vesk
