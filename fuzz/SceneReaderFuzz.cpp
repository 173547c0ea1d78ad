// Arbitrary bytes read as a scene file into one scene, the way a load or an
// undo step reads them: the material list with each material's text, then
// the object tree; a tree that reads is written out again. Materials build
// shaders, so the target makes one hidden OpenGL window and render device
// first, and works from the source root, which holds "data".
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzLimits.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/shell/OffscreenGLWindow.h"
#include "corvane/scene/Scene.h"
#include "cpr/src/Render.h"

namespace {

vesk::OffscreenGLWindow* sWindow = nullptr;
vesk::Scene* sScene = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvane_fuzz::setFuzzLimits();
    // As in the tests: no screen, and the software rasteriser on the calling
    // thread without a shader cache of its own.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // The reader's messages about broken files would flood the fuzzer's output.
    FILE* quiet = std::freopen("/dev/null", "w", stdout);
    static_cast<void>(quiet);
    // Window, device and scene live until the process exits: tearing the
    // context down makes LeakSanitizer report the driver's own memory.
    sWindow = new vesk::OffscreenGLWindow();
    cpr::RenderDesc desc{};
    desc.api = cpr::API_OPENGL;
    if (chdir(CORVANE_SOURCE_DIR) != 0 || !sWindow->open(64, 64) || !cpr::Render::create(desc)) {
        std::fprintf(stderr, "SceneReaderFuzz: no data folder, OpenGL context or render device\n");
        std::abort();
    }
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
