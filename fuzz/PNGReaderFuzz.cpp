// PNG files through libpng's simplified reader: every colour type and bit depth,
// files cut short.
#include <cstdint>
#include <string>

#include "corvane/platform/MemoryReadStream.h"
#include "corvane/platform/PNGCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vesk::MemoryReadStream stream(data, static_cast<int64_t>(size));
    std::string failure;
    vesk::PNGCodec::read(stream, failure);
    return 0;
}
