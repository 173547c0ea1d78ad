#pragma once

namespace cpr {

struct Context;

// Fills a Context from the current GL context.
class GLContext
{
public:
    static void init(Context& context);
};

} // namespace cpr
