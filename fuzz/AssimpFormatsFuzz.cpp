// Arbitrary bytes read as an FBX, COLLADA, DXF or 3D Studio file through
// FBXReader, with the stream translator and file system that the program
// gives the import library (see ModelReaderFuzz.h). The first byte chooses
// the tangent method (its value modulo 5) and the format (its value divided
// by 5, modulo 4, in the order of sPaths); every mesh has whole triangles
// and a tangent frame.
#include "ModelReaderFuzz.h"
#include "corvane/scene/import/FBXReader.h"

namespace {

// The library picks its importer by the name's extension.
const char* const sPaths[] = {"fuzz.fbx", "fuzz.dae", "fuzz.dxf", "fuzz.3ds"};

const char* sPath = sPaths[0];

bool readModel(vesk::Stream& stream, int tangentMethod, std::vector<vesk::NamedMesh>& out)
{
    return vesk::FBXReader::read(stream, sPath, tangentMethod, out);
}

} // namespace

// The library leaks what it built when it gives up on some broken files
// (its FBX parser among them): leaks whose stack passes through it are its
// own, so LeakSanitizer passes them over here and keeps watching ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libassimp.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvane_fuzz::setQuietFuzzLimits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    sPath = sPaths[(data[0] / 5) % 4];
    return corvane_fuzz::fuzzModelReader(readModel, corvane_fuzz::wholeWithFrame, data, size);
}
