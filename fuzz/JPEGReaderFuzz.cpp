// JPEG files through libjpeg-turbo, as image files and downloaded pictures
// reach it: every colour space, progressive scans, files cut short.
#include <cstdint>
#include <string>

#include "corvane/platform/JPEGCodec.h"
#include "corvane/platform/MemoryReadStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vesk::MemoryReadStream stream(data, static_cast<int64_t>(size));
    std::string failure;
    vesk::JPEGCodec::read(stream, failure);
    return 0;
}
