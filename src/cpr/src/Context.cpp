/*
 * Fills the capability record by handing it to the OpenGL probe.
 */
#include "cpr/src/Context.h"

#include "cpr/src/opengl/GLContext.h"

namespace cpr {

void Context::init()
{
    GLContext::init(*this);
}

} // namespace cpr
