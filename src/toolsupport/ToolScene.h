#pragma once

#include "corvane/platform/core/SmartReference.h"

namespace vesk {

class Scene;

// A new scene for a tool to read or import into. Null, with the log line,
// when memory runs out as it is made (its default material's shaders are
// put together then), which a tool started close to its memory limit meets
// before any file is read.
SmartReference<Scene> newToolScene();

} // namespace vesk
