/*
 * Makes a new scene, turning an allocation failure into a logged null.
 */
#include "toolsupport/ToolScene.h"

#include <new>

#include "corvane/platform/core/Log.h"
#include "corvane/scene/objects/Scene.h"

namespace vesk {

SmartReference<Scene> newToolScene()
{
    try {
        return new Scene();
    } catch (const std::bad_alloc&) {
        Log::error("cannot make a new scene, out of memory");
        return nullptr;
    }
}

} // namespace vesk
