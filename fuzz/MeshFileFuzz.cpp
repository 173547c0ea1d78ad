// Arbitrary bytes read as a "mesh" file (see ModelReaderFuzz.h); the
// tangent method then remakes each mesh's frame over whatever the file held.
#include "ModelReaderFuzz.h"
#include "corvane/scene/import/MeshFileReader.h"
#include "corvane/scene/mesh/TangentGenerator.h"

namespace {

bool readMesh(vesk::Stream& stream, int, std::vector<vesk::NamedMesh>& out)
{
    return vesk::MeshFileReader::read(stream, out);
}

bool remakeFrame(vesk::NamedMesh& named, int method)
{
    if (method >= 0)
        vesk::TangentGenerator::create(method)->generate(named.mesh);
    return named.tangentMethod == vesk::TangentGenerator::TANGENT_METHOD_FROM_FILE;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvane_fuzz::setQuietFuzzLimits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return corvane_fuzz::fuzzModelReader(readMesh, remakeFrame, data, size);
}
