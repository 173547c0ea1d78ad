// The limits of fuzzing: images and meshes far smaller than a real file may
// make, so that libFuzzer's memory limit still finds leaks and overruns
// instead of large, legitimate images and meshes. Every target sets them at start and so does the
// corpus replay, which then refuses exactly what the fuzzer refused.
#pragma once

#include <cstdint>
#include <cstdio>

#include "corvane/platform/image/ImageLimits.h"
#include "corvane/scene/mesh/MeshLimits.h"

namespace corvane_fuzz {

constexpr uint64_t sMaxImageBytes = uint64_t(64) << 20;
constexpr uint64_t sMaxMeshBytes = uint64_t(64) << 20;

inline void setFuzzLimits()
{
    vesk::ImageLimits::setMaxBytes(sMaxImageBytes);
    vesk::MeshLimits::setMaxBytes(sMaxMeshBytes);
}

// For readers that log a line per broken input: those lines would flood
// the fuzzer's output.
inline void setQuietFuzzLimits()
{
    FILE* quiet = std::freopen("/dev/null", "w", stdout);
    static_cast<void>(quiet);
    setFuzzLimits();
}

// The model readers' targets take their tangent method (-1 to 3) from the
// input's first byte and read the rest.
inline int tangentMethodOf(uint8_t byte)
{
    return int(byte % 5) - 1;
}

} // namespace corvane_fuzz
