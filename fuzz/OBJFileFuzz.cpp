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
    return corvane_fuzz::fuzzModelReader(vesk::OBJReader::read, corvane_fuzz::wholeWithFrame, data, size);
}
