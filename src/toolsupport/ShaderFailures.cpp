/*
 * Registers this object as the shader resources' failure sink while it lives, and collects the
 * distinct keys of the programs that failed so report can print them.
 */
#include "toolsupport/ShaderFailures.h"

#include <algorithm>
#include <cstdio>

#include "corvane/platform/resource/ShaderResource.h"

namespace vesk {

ShaderFailures::ShaderFailures()
{
    // this is passed as the user pointer, which hear casts back.
    ShaderResource::setFailureSink(hear, this);
}

ShaderFailures::~ShaderFailures()
{
    // Unregisters so the sink never points at a destroyed object.
    ShaderResource::setFailureSink(nullptr, nullptr);
}

bool ShaderFailures::report(const char* tool) const
{
    for (const std::string& key : mKeys)
        std::fprintf(stderr, "%s: shader %s did not build\n", tool, key.c_str());
    return !mKeys.empty();
}

void ShaderFailures::hear(const char* key, void* user)
{
    // A program asked for again after failing is one failure.
    std::vector<std::string>& keys = static_cast<ShaderFailures*>(user)->mKeys;
    // A linear search, so each key is kept only once and in the order first heard.
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(key);
}

} // namespace vesk
