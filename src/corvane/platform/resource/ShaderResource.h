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

    // Hears of every shader that create could not build, by its cache key,
    // whatever the reason (a stage text that cannot be put together, a stage
    // that does not compile, a program that does not link): a tool that must
    // not write a picture drawn without one listens. Null: nobody hears.
    using FailureSink = void (*)(const char* key, void* user);
    static void setFailureSink(FailureSink sink, void* user);

    // The text a stage file becomes before it is compiled: the variant's
    // defines, its subroutines' snippets, the included files and the render
    // device's prelude. False when the file, a snippet that is there or an
    // included file cannot be read.
    static bool prepareStage(const char* path, int stage, const ShaderResourceDesc& desc, std::string& prepared);

    uint32_t getType() const override { return sType; }
    // False when a stage's text cannot be put together (its file, a snippet
    // that is there or an included file cannot be read), a stage does not
    // compile or the program does not link (reported by the device). A
    // failure before linking leaves the previous program in use.
    bool reload() override;

    cpr::Shader& getShader() { return mShader; }
    const ShaderResourceDesc& getDesc() const { return mDesc; }
    const std::string& getPath(int stage) const { return mPaths[stage]; }

private:
    ShaderResource(const char* const paths[ShaderText::sStageCount], const ShaderResourceDesc& desc);

    // The stage's text put together and compiled into code.
    bool compileStage(int stage, cpr::ShaderCode& code) const;

    static FailureSink sFailureSink;
    static void* sFailureUser;

    cpr::Shader mShader;
    ShaderResourceDesc mDesc;
    std::string mPaths[ShaderText::sStageCount];
};

} // namespace vesk
