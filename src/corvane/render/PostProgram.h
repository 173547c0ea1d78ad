#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/ShaderResource.h"

namespace vesk {

// One shader program of the post renderer, requested through the resource
// cache, with the index of each of its uniforms looked up once when it is
// built (-1 for one the program lacks, which setting then skips).
class PostProgram
{
public:
    // Requests the program with these stage files and this variant and looks
    // up the names, in order; false, leaving no program, when it does not
    // build.
    bool build(const char* vertexPath, const char* fragmentPath, const ShaderResourceDesc& desc,
               const char* const* names, size_t count);
    // The same with every stage's file, in stage order (null where absent).
    bool build(const char* const paths[ShaderText::sStageCount], const ShaderResourceDesc& desc,
               const char* const* names, size_t count);

    // Built at least once, whether it built or not: a program made once is
    // not asked for again after a failure.
    bool tried() const { return mTried; }
    bool valid() const { return bool(mShader); }
    // Makes it the current shader; it exists.
    void bind() const;
    cpr::Shader& getShader() const { return mShader->getShader(); }
    int16_t param(size_t index) const { return index < mParams.size() ? mParams[index] : -1; }

private:
    // Takes the built program (null when it did not build) and its uniforms.
    bool lookUp(const SmartReference<ShaderResource>& shader, const char* const* names, size_t count);

    SmartReference<ShaderResource> mShader;
    std::vector<int16_t> mParams;
    bool mTried = false;
};

} // namespace vesk
