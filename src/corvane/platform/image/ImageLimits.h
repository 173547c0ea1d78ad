#pragma once

#include <cstdint>

#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageDesc.h"

namespace vesk {

// The largest image that a file may make a reader allocate. Sizes in files
// are whatever the file says, so every reader asks here before it allocates
// anything and refuses a larger file with its own message. Fuzzing builds
// compile in a much lower limit, so that the fuzzer's memory limit still
// finds real leaks and overruns instead of large, legitimate images.
class ImageLimits
{
public:
    static constexpr uint32_t sMaxSide = 32768;
#ifdef CORVANE_FUZZ_BUILD
    static constexpr uint64_t sMaxBytes = uint64_t(64) << 20;
#else
    static constexpr uint64_t sMaxBytes = uint64_t(4) << 30;
#endif

    // Whether an image of this description stays within both limits: every
    // side at most sMaxSide texels (0 counting as 1, as Image does) and all
    // faces and levels together (a mipLevels other than 1 asking for the
    // full chain, as Image does) at most sMaxBytes. Logs nothing.
    static bool allows(const ImageDesc& desc);
    // A new image for a file's contents: null, with the reader's own
    // refusal line logged, beyond the limits; null when memory is short.
    static SmartReference<Image> create(const ImageDesc& desc, const char* refusal);
};

} // namespace vesk
