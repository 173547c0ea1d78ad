// OpenEXR files through the library's RGBA reader over our stream: scan lines and
// tiles, every compression, files cut short. No exception may leave the reader.
#include "ImageReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return corvane_fuzz::fuzzImageReader(vesk::ImageLoader::readStreamEXR, data, size);
}
