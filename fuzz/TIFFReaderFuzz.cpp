// TIFF files through libtiff's RGBA reader over our stream.
#include "ImageReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return corvane_fuzz::fuzzImageReader(vesk::ImageLoader::readStreamTIF, data, size);
}
