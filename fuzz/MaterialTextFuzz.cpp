// Arbitrary text read as a material, the way scene files and ".cvmat" files
// reach the reader, without building shaders: whatever it reads must print
// to a text that reads back to the same print. Texture paths resolve
// against an empty folder, so no file of the machine is read through them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "MaterialRoundTrip.h"
#include "corvane/platform/services/FileSystem.h"
#include "toolsupport/OffscreenGLWindow.h"
#include "cpr/src/Render.h"

namespace {

// Subroutines load their fallback textures, so the device is opened once
// and kept for the process.
bool openDevice()
{
    static vesk::OffscreenGLWindow& window = *new vesk::OffscreenGLWindow();
    if (!window.open(16, 16)) {
        std::fprintf(stderr, "MaterialTextFuzz: %s\n", window.getError().c_str());
        return false;
    }
    cpr::RenderDesc desc{};
    desc.api = cpr::API_OPENGL;
    if (!cpr::Render::create(desc))
        return false;
    static char folder[] = "/tmp/MaterialTextFuzzXXXXXX";
    return mkdtemp(folder) && vesk::FileSystem::setProjectDirectory(folder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool sReady = openDevice();
    if (!sReady)
        std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    corvane_fuzz::checkMaterialRoundTrip(text.c_str());
    return 0;
}
