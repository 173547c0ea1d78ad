// Arbitrary bytes read as a scene file into one scene, the way a load or an
// undo step reads them: the material list with each material's text, then
// the object tree; a tree that reads is written out again. Materials build
// shaders, so the target makes one hidden OpenGL window and render device
// first, and works from the source root, which holds "data".
#include <cstdint>

#include "FuzzDevice.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/scene/objects/Scene.h"

namespace {

vesk::Scene* sScene = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvane_fuzz::openDevice("SceneReaderFuzz");
    // The scene lives until the process exits, as the device does.
    sScene = new vesk::Scene();
    sScene->addReference();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vesk::MemoryReadStream stream(data, static_cast<int64_t>(size));
    vesk::Serializer in(stream);
    if (!sScene->read(in))
        return 0;
    vesk::MemoryWriteStream written(4096, 4096);
    vesk::Serializer out(written);
    sScene->write(out);
    return 0;
}
