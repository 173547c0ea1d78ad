#pragma once

namespace cpr {

struct Context;

// Fills a Context from the current GL context.
class GLContext
{
public:
    static void init(Context& context);
    // Whether the anisotropy limit and texture parameter exist: without the
    // extension, naming either is a GL error.
    static bool hasAnisotropicFiltering();
};

} // namespace cpr
