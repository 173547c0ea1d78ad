// Arbitrary bytes read as OBJ text (see ModelReaderFuzz.h): every mesh has
// whole triangles, no mark bit left in its indices, and a tangent frame.
#include "ModelReaderFuzz.h"
#include "corvane/scene/import/OBJReader.h"

namespace {

bool wholeWithFrame(vesk::NamedMesh& named, int)
{
    return named.mesh->mIndexCount % 3 == 0 && named.mesh->hasAttrib(vesk::Mesh::ATTRIB_TANGENT, 3);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvane_fuzz::setQuietFuzzLimits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return corvane_fuzz::fuzzModelReader(vesk::OBJReader::read, wholeWithFrame, data, size);
}
