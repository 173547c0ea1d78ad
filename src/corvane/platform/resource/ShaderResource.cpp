#include "corvane/platform/resource/ShaderResource.h"

#include "corvane/platform/resource/CodeResource.h"
#include "corvane/platform/core/FilePath.h"
#include "cpr/src/ShaderCode.h"

namespace vesk {

SmartReference<ShaderResource> ShaderResource::create(const char* const paths[ShaderText::sStageCount],
                                                      const ShaderResourceDesc& desc)
{
    const std::string key = ShaderText::makeKey(paths, desc);
    if (Resource* cached = Resource::get(key.c_str(), sType))
        return static_cast<ShaderResource*>(cached);
    const SmartReference<ShaderResource> shader(new ShaderResource(paths, desc));
    if (!shader->reload())
        return nullptr;
    Resource::store(shader.get(), key.c_str());
    return shader;
}

SmartReference<ShaderResource> ShaderResource::create(const char* vertexPath, const char* fragmentPath,
                                                      const ShaderResourceDesc& desc)
{
    const char* const paths[ShaderText::sStageCount] = {vertexPath, nullptr, nullptr, nullptr, fragmentPath, nullptr};
    return create(paths, desc);
}

ShaderResource::ShaderResource(const char* const paths[ShaderText::sStageCount], const ShaderResourceDesc& desc)
    : mDesc(desc)
{
    for (int stage = 0; stage < ShaderText::sStageCount; ++stage)
        mPaths[stage] = paths[stage] ? paths[stage] : "";
}

bool ShaderResource::reload()
{
    const std::string prelude = ShaderText::makePrelude(mDesc.defines);
    cpr::ShaderCode codes[ShaderText::sStageCount];
    uint32_t count = 0;
    for (int stage = 0; stage < ShaderText::sStageCount; ++stage) {
        if (mPaths[stage].empty())
            continue;
        if (!compileStage(stage, prelude, codes[count]))
            return false;
        ++count;
    }
    if (count == 0)
        return false;
    // Users cache parameter indices once; they must survive the reload.
    mShader.setRetainParameters(true);
    return mShader.create(codes, count);
}

bool ShaderResource::compileStage(int stage, const std::string& prelude, cpr::ShaderCode& code) const
{
    const SmartReference<CodeResource> file = CodeResource::create(mPaths[stage].c_str(), true);
    if (!file)
        return false;
    const std::string folder = FilePath::getDirectoryOf(mPaths[stage].c_str());
    const std::string extension = std::string(".") + ShaderText::sShaderExtensions[stage];
    const std::string text = ShaderText::assembleStage(
        prelude, file->getText(), mDesc.subroutines, [&](const std::string& name, std::string& snippet) {
            const SmartReference<CodeResource> found = CodeResource::create((folder + name + extension).c_str(), false);
            if (found)
                snippet = found->getText();
            return bool(found);
        });
    char* prepared = cpr::ShaderCode::prepareSource(text.c_str(), uint16_t(stage));
    if (!prepared)
        return false;
    cpr::ShaderCodeDesc desc;
    desc.source = prepared;
    desc.type = uint16_t(stage);
    // Prepared above already.
    desc.usePrelude = false;
    const bool compiled = code.create(desc);
    cpr::ShaderCode::freeSource(prepared);
    return compiled;
}

} // namespace vesk
