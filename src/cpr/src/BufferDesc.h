#pragma once

#include <cstdint>

namespace cpr {

enum BufferType : uint8_t { BUFFER_VERTEX, BUFFER_INDEX, BUFFER_TYPE_COUNT };

// A GPU buffer of vertices or indices, filled once at creation.
struct BufferDesc
{
    // Reports the first problem when report is on.
    bool valid(bool report) const;

    // size bytes uploaded at creation (not kept); null leaves the contents
    // undefined.
    const void* data = nullptr;
    uint32_t size = 0;
    // 0 and 1: uploaded once and drawn many times; 2: streamed.
    uint8_t usage = 0;
    uint8_t type = BUFFER_VERTEX;
};

} // namespace cpr
