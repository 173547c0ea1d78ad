// PNG files through libpng's simplified reader (the leading bytes choose the library, so
// mutations may wander into JPEG and TIFF as well).
#include "ImageReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return corvane_fuzz::fuzzImageReader(vesk::ImageLoader::readStreamPNG, data, size);
}
