// Arbitrary bytes read as a sky file, the way a sky is opened or read
// inline from a scene: the light block, then the DDS images of its raw
// blocks, uploaded as cube textures; a sky that reads is written out again.
// A sky builds its backdrop shaders and textures, so the target makes one
// hidden OpenGL window and render device first, and works from the source
// root, which holds "data".
#include <cstdint>

#include "FuzzDevice.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/scene/sky/SkyBoxResource.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvane_fuzz::openDevice("SkyFileFuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vesk::MemoryReadStream stream(data, static_cast<int64_t>(size));
    vesk::Serializer in(stream);
    const vesk::SmartReference<vesk::SkyBoxResource> sky = vesk::SkyBoxResource::create(in);
    vesk::MemoryWriteStream written(4096, 4096);
    vesk::Serializer out(written);
    sky->write(out);
    return 0;
}
