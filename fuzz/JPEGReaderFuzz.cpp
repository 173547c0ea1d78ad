// JPEG files through libjpeg-turbo, as image files and downloaded pictures reach it:
// every colour space, progressive scans, files cut short.
#include "ImageReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return corvane_fuzz::fuzzImageReader(vesk::ImageLoader::readStreamJPG, data, size);
}
