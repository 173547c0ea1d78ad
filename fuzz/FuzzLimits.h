// The limits of fuzzing: images far smaller than a real file may make, so
// that libFuzzer's memory limit still finds leaks and overruns instead of
// large, legitimate images. Every target sets them at start and so does the
// corpus replay, which then refuses exactly what the fuzzer refused.
#pragma once

#include <cstdint>

#include "corvane/platform/image/ImageLimits.h"

namespace corvane_fuzz {

constexpr uint64_t sMaxImageBytes = uint64_t(64) << 20;

inline void setFuzzLimits()
{
    vesk::ImageLimits::setMaxBytes(sMaxImageBytes);
}

} // namespace corvane_fuzz
