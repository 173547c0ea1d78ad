#pragma once

namespace cpr {

// GL keeps its errors as flags that stay raised until they are read, so a
// group of calls is checked by clearing the flags before it (what was raised
// earlier is not its failure) and reading them after it. A GL_OUT_OF_MEMORY
// read either way tells the address-space check that the driver ran out.
class GLErrorFlags
{
public:
    // Clears the flags; one still raised is an earlier fault that nothing
    // read, so the first is reported (from the function about to run) as
    // "GL error 0x0501 raised earlier" rather than lost.
    static void clear(const char* function);
    // True when nothing was raised since clear; otherwise reports the first
    // error, as "GL error 0x0501 while <action>", and clears the rest.
    static bool check(const char* function, const char* action);
    // The same check for a caller that acts on which error it was: the
    // first raised since clear (reported as check reports it), or
    // GL_NO_ERROR (0).
    static unsigned take(const char* function, const char* action);
};

} // namespace cpr
