/*
 * Creates shader programs through the resource cache under ShaderText::makeKey and rebuilds them
 * on reload. create returns a cached shader of this type, else builds one, tells the sink of a
 * failure and caches only a success. reload compiles each present stage through compileStage,
 * which takes its text from prepareStage, and hands the codes to the device shader.
 */
#include "corvane/platform/resource/ShaderResource.h"

#include "corvane/platform/resource/CodeResource.h"
#include "corvane/platform/core/FilePath.h"
#include "cpr/src/ShaderCode.h"

namespace vesk {

ShaderResource::FailureSink ShaderResource::sFailureSink = nullptr;
void* ShaderResource::sFailureUser = nullptr;

SmartReference<ShaderResource> ShaderResource::create(const char* const paths[ShaderText::sStageCount],
                                                      const ShaderResourceDesc& desc)
{
    const std::string key = ShaderText::makeKey(paths, desc);
    if (Resource* cached = Resource::get(key.c_str(), sType))
        return static_cast<ShaderResource*>(cached);
    const SmartReference<ShaderResource> shader(new ShaderResource(paths, desc));
    if (!shader->reload()) {
        if (sFailureSink)
            sFailureSink(key.c_str(), sFailureUser);
        // A failed shader is not stored, so the next create with this key tries to build it again.
        return nullptr;
    }
    // Only a shader that built reaches the cache.
    Resource::store(shader.get(), key.c_str());
    return shader;
}

SmartReference<ShaderResource> ShaderResource::create(const char* vertexPath, const char* fragmentPath,
                                                      const ShaderResourceDesc& desc)
{
    const char* const paths[ShaderText::sStageCount] = {vertexPath, nullptr, nullptr, nullptr, fragmentPath, nullptr};
    return create(paths, desc);
}

void ShaderResource::setFailureSink(FailureSink sink, void* user)
{
    sFailureSink = sink;
    sFailureUser = user;
}

ShaderResource::ShaderResource(const char* const paths[ShaderText::sStageCount], const ShaderResourceDesc& desc)
    : mDesc(desc)
{
    // Absent stages become empty strings, which reload skips.
    for (int stage = 0; stage < ShaderText::sStageCount; ++stage)
        mPaths[stage] = paths[stage] ? paths[stage] : "";
}

bool ShaderResource::reload()
{
    cpr::ShaderCode codes[ShaderText::sStageCount];
    uint32_t count = 0;
    // codes is filled without gaps: vertex and fragment alone give count 2, with codes[0] vertex
    // and codes[1] fragment, each code carrying its own stage type.
    for (int stage = 0; stage < ShaderText::sStageCount; ++stage) {
        if (mPaths[stage].empty())
            continue;
        // The first stage that fails ends the reload before mShader is touched; this is why the
        // previous program stays in use.
        if (!compileStage(stage, codes[count]))
            return false;
        ++count;
    }
    if (count == 0)
        return false;
    // Users cache parameter indices once; they must survive the reload.
    mShader.setRetainParameters(true);
    return mShader.create(codes, count);
}

bool ShaderResource::prepareStage(const char* path, int stage, const ShaderResourceDesc& desc, std::string& prepared)
{
    const SmartReference<CodeResource> file = CodeResource::create(path, true);
    if (!file)
        return false;
    const std::string folder = FilePath::getDirectoryOf(path);
    // A snippet file takes the stage's extension: for the fragment stage, name "albedo/albedoMap"
    // is looked for as the stage file's folder joined with that name and ".frag".
    const std::string extension = std::string(".") + ShaderText::sShaderExtensions[stage];
    // A snippet that some stages lack is no failure; one that is there but
    // cannot be read is.
    bool broken = false;
    const std::string text = ShaderText::assembleStage(
        ShaderText::makePrelude(desc.defines), file->getText(), desc.subroutines,
        [&](const std::string& name, std::string& snippet) {
            const SmartReference<CodeResource> found =
                CodeResource::createIfPresent((folder + name + extension).c_str(), broken);
            if (found)
                snippet = found->getText();
            return bool(found);
        });
    if (broken)
        return false;
    // The device's block is copied into prepared and freed here, so the caller holds only the
    // string.
    char* block = cpr::ShaderCode::prepareSource(text.c_str(), uint16_t(stage));
    if (!block)
        return false;
    prepared = block;
    cpr::ShaderCode::freeSource(block);
    return true;
}

bool ShaderResource::compileStage(int stage, cpr::ShaderCode& code) const
{
    std::string prepared;
    if (!prepareStage(mPaths[stage].c_str(), stage, mDesc, prepared))
        return false;
    cpr::ShaderCodeDesc desc;
    desc.source = prepared.c_str();
    desc.type = uint16_t(stage);
    // Prepared above already.
    desc.usePrelude = false;
    return code.create(desc);
}

} // namespace vesk
