#include "corvane/platform/resource/CodeResource.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/TextFileReader.h"
#include "corvane/platform/resource/ShaderText.h"

namespace vesk {

namespace {

// Shader sources are tens of kilobytes; a larger file is not one.
constexpr int64_t sMaxCodeBytes = 16 << 20;

} // namespace

SmartReference<CodeResource> CodeResource::create(const char* path, bool reportErrors)
{
    IncludeChain chain;
    return create(path, reportErrors, chain);
}

bool CodeResource::reload()
{
    IncludeChain chain;
    return load(chain);
}

SmartReference<CodeResource> CodeResource::create(const char* path, bool reportErrors, IncludeChain& chain)
{
    if (!path || !*path)
        return nullptr;
    // Compared as canonical files: "a/./self" names the same file as "a/self"
    // and would otherwise grow without ever repeating.
    if (!chain.empty() && (chain.size() >= sMaxIncludeDepth ||
                           std::find(chain.begin(), chain.end(), canonicalPath(path)) != chain.end()))
        return nullptr;
    if (Resource* cached = Resource::get(path, sType))
        return static_cast<CodeResource*>(cached);
    const SmartReference<CodeResource> code(new CodeResource(path, reportErrors));
    if (!code->load(chain))
        return nullptr;
    Resource::store(code.get(), path);
    return code;
}

std::string CodeResource::canonicalPath(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    const std::string canonical = resolved;
    std::free(resolved);
    return canonical;
}

bool CodeResource::load(IncludeChain& chain)
{
    if (!readText())
        return false;
    const std::string folder = FilePath::getDirectoryOf(mPath.c_str());
    chain.push_back(canonicalPath(mPath));
    ShaderText::expandIncludes(mText, [&](const std::string& name, std::string& text) {
        // Beside the including file first, then as named.
        SmartReference<CodeResource> included = create((folder + name).c_str(), false, chain);
        if (!included)
            included = create(name.c_str(), false, chain);
        if (!included)
            return false;
        text = included->mText;
        return true;
    });
    chain.pop_back();
    return true;
}

bool CodeResource::readText()
{
    std::string text;
    if (!TextFileReader::read(mPath.c_str(), sMaxCodeBytes, text)) {
        if (mReportErrors)
            Log::error("cannot open code %s", mPath.c_str());
        return false;
    }
    Log::info("opening code %s", mPath.c_str());
    mText = std::move(text);
    return true;
}

} // namespace vesk
