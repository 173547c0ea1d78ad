#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/ShaderProgramDesc.h"
#include "corvane/platform/resource/ShaderResource.h"

namespace vesk {

// One shader program of a renderer, built from a row of its program table
// through the resource cache, with the index of each of its uniforms looked
// up once when it is built (-1 for one the program lacks, which setting
// then skips).
class ShaderProgram
{
public:
    // Requests the row's program in its own variant, or in the one given,
    // and looks up its names in order; false, leaving no program, when it
    // does not build.
    bool build(const ShaderProgramDesc& desc);
    bool build(const ShaderProgramDesc& desc, const ShaderResourceDesc& variant);

    // Built at least once, whether it built or not: a program made once is
    // not asked for again after a failure.
    bool tried() const { return mTried; }
    bool valid() const { return bool(mShader); }
    // Makes it the current shader; it exists.
    void bind() const;
    cpr::Shader& getShader() const { return mShader->getShader(); }
    const SmartReference<ShaderResource>& getResource() const { return mShader; }
    int16_t param(size_t index) const { return index < mParams.size() ? mParams[index] : -1; }

private:
    SmartReference<ShaderResource> mShader;
    std::vector<int16_t> mParams;
    bool mTried = false;
};

} // namespace vesk
