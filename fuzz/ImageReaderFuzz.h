// What every image reader's fuzz target does: the input as a whole file in
// memory, read by one reader, and the image it returns read across every
// plane up to its last byte, so a plane shorter than it claims shows up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzLimits.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/core/MemoryReadStream.h"

namespace corvane_fuzz {

using ImageStreamReader = vesk::SmartReference<vesk::Image> (*)(vesk::Stream&);

inline int fuzzImageReader(ImageStreamReader reader, const uint8_t* data, size_t size)
{
    vesk::MemoryReadStream stream(data, static_cast<int64_t>(size));
    const vesk::SmartReference<vesk::Image> image = reader(stream);
    if (!image)
        return 0;
    volatile uint8_t sum = 0;
    for (unsigned i = 0; i < unsigned(image->desc.faces) * image->desc.mipLevels; ++i)
        for (uint64_t b = 0; b < image->planes[i].size; b += 61)
            sum = sum + image->planes[i].data[b] + image->planes[i].data[image->planes[i].size - 1];
    return 0;
}

} // namespace corvane_fuzz

// The readers' messages about broken files would flood the fuzzer's output.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvane_fuzz::setFuzzLimits();
    FILE* quiet = std::freopen("/dev/null", "w", stdout);
    static_cast<void>(quiet);
    return 0;
}
