#pragma once

#include <string>

#include "corvane/platform/core/FourCC.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/platform/resource/ShaderResourceDesc.h"
#include "corvane/platform/resource/ShaderText.h"
#include "cpr/src/Shader.h"

namespace cpr {
class ShaderCode;
}

namespace vesk {

// A shader program built from up to six stage files and one variant
// description, cached under a key made of both, so that every user of the
// same variant shares one compile. Reloading rebuilds the stage texts from
// the code cache and re-creates the program in place; parameter indices
// handed out before stay valid.
class ShaderResource : public Resource
{
public:
    static constexpr uint32_t sType = fourCC("SHAD");

    // Stage paths in stage order (vertex, hull, domain, geometry, fragment,
    // compute), null where a stage is absent. The cached shader of the key,
    // else a new one, cached when it builds; null when it does not.
    static SmartReference<ShaderResource> create(const char* const paths[ShaderText::sStageCount],
                                                 const ShaderResourceDesc& desc);
    static SmartReference<ShaderResource> create(const char* vertexPath, const char* fragmentPath,
                                                 const ShaderResourceDesc& desc);

    // The text a stage file becomes before it is compiled: the variant's
    // defines, its subroutines' snippets, the included files and the render
    // device's prelude. False when the file cannot be read.
    static bool prepareStage(const char* path, int stage, const ShaderResourceDesc& desc, std::string& prepared);

    uint32_t getType() const override { return sType; }
    // False when a stage file is missing, a stage does not compile or the
    // program does not link (reported by the device). A failure before
    // linking leaves the previous program in use.
    bool reload() override;

    cpr::Shader& getShader() { return mShader; }
    const ShaderResourceDesc& getDesc() const { return mDesc; }
    const std::string& getPath(int stage) const { return mPaths[stage]; }

private:
    ShaderResource(const char* const paths[ShaderText::sStageCount], const ShaderResourceDesc& desc);

    // The stage's text put together and compiled into code.
    bool compileStage(int stage, cpr::ShaderCode& code) const;

    cpr::Shader mShader;
    ShaderResourceDesc mDesc;
    std::string mPaths[ShaderText::sStageCount];
};

} // namespace vesk
