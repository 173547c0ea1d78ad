#pragma once

#include <string>
#include <vector>

namespace vesk {

// The shaders that did not build while a drawing tool ran, heard from the
// shader resources for as long as it lives (one at a time). A picture drawn
// without one of them is not the picture asked for, so the tool writes
// nothing and fails.
class ShaderFailures
{
public:
    ShaderFailures();
    ~ShaderFailures();
    ShaderFailures(const ShaderFailures&) = delete;
    ShaderFailures& operator=(const ShaderFailures&) = delete;

    // "tool: shader KEY did not build" on standard error for each one, once;
    // true when there was one.
    bool report(const char* tool) const;

private:
    static void hear(const char* key, void* user);

    std::vector<std::string> mKeys;
};

} // namespace vesk
