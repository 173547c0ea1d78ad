#include "corvane/platform/resource/CodeResource.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/FileQuery.h"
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

SmartReference<CodeResource> CodeResource::createIfPresent(const char* path, bool& broken)
{
    IncludeChain chain;
    return createIfPresent(path ? path : "", broken, chain);
}

SmartReference<CodeResource> CodeResource::createIfPresent(const std::string& path, bool& broken,
                                                           IncludeChain& chain)
{
    // Cached code counts as there: includes come from the cache as they are.
    if (!Resource::get(path.c_str(), sType) && !FileQuery::exists(path.c_str()))
        return nullptr;
    // A file that stands but cannot be opened is reported: it is not one
    // that is simply absent.
    SmartReference<CodeResource> code = create(path.c_str(), true, chain);
    broken = broken || !code;
    return code;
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
    std::string text;
    if (!readText(text))
        return false;
    chain.push_back(canonicalPath(mPath));
    const bool expanded = ShaderText::expandIncludes(text, [&](const std::string& name, std::string& included) {
        const SmartReference<CodeResource> code = createIncluded(name, chain);
        if (code)
            included = code->mText;
        return bool(code);
    });
    chain.pop_back();
    // A failed reload keeps the text that was good.
    if (expanded)
        mText = std::move(text);
    return expanded;
}

SmartReference<CodeResource> CodeResource::createIncluded(const std::string& name, IncludeChain& chain) const
{
    // Beside the including file first, then as named; a file beside that
    // cannot be read is not replaced by another of the same name.
    bool broken = false;
    SmartReference<CodeResource> code =
        createIfPresent(FilePath::getDirectoryOf(mPath.c_str()) + name, broken, chain);
    if (!code && !broken)
        code = createIfPresent(name, broken, chain);
    return code;
}

bool CodeResource::readText(std::string& text) const
{
    if (!TextFileReader::read(mPath.c_str(), sMaxCodeBytes, text)) {
        if (mReportErrors)
            Log::error("cannot open code %s", mPath.c_str());
        return false;
    }
    Log::info("opening code %s", mPath.c_str());
    return true;
}

} // namespace vesk
