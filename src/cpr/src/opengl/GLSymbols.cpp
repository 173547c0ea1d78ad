#include "cpr/src/opengl/GLSymbols.h"

namespace cpr {

void initGLSymbols() {}

} // namespace cpr
