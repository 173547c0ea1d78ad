// Arbitrary bytes read as OBJ text (see ModelReaderFuzz.h): every mesh has
// whole triangles, no mark bit left in its indices, and a tangent frame.
#include "ModelReaderFuzz.h"
#include "corvane/scene/import/OBJReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvane_fuzz::setQuietFuzzLimits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto read = [](vesk::Stream& stream, int method, std::vector<vesk::NamedMesh>& out) {
        return vesk::OBJReader::read(stream, method, out);
    };
    return corvane_fuzz::fuzzModelReader(read, corvane_fuzz::wholeWithFrame, data, size);
}
