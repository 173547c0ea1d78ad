// Arbitrary bytes read as a BMP file.
#include "ImageReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return corvane_fuzz::fuzzImageReader(vesk::ImageLoader::readStreamBMP, data, size);
}
