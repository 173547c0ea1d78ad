#pragma once

#include <cstdint>

namespace cpr {

// The info log of a GL shader or program (the compiler's or linker's
// messages).
class GLInfoLog
{
public:
    using GetParameter = void (*)(uint32_t, uint32_t, int32_t*);
    using GetLog = void (*)(uint32_t, int32_t, int32_t*, char*);

    // Reports the log of object as one message with the given function
    // name; getParameter and getLog are the shader or the program queries.
    // False, reporting nothing, when the log is empty.
    static bool report(uint32_t object, GetParameter getParameter, GetLog getLog, const char* function);
};

} // namespace cpr
