#pragma once

#include <epoxy/gl.h>

namespace cpr {

// A GL switch (glEnable / glDisable) set from a flag.
class GLCapability
{
public:
    static void set(GLenum capability, bool on)
    {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }
};

} // namespace cpr
