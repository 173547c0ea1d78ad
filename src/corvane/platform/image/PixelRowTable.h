#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "cpr/src/PixelFormat.h"

namespace vesk {

// Builds, from a table of per-pixel converters indexed by pixel format, the
// table of row converters that run the same conversion over a run of pixels
// with the pixel function inlined (no call through a pointer per pixel).
// Row<Function, Bytes>::run is the row loop of one direction.
struct PixelRowTable
{
    static constexpr uint32_t getPixelBytes(size_t format)
    {
        return format < cpr::PIXEL_FORMAT_COUNT ? cpr::PixelFormatSizes[format] / 8u : 0u;
    }

    template <template <auto, uint32_t> class Row, typename RowFunction, const auto& Table, size_t... Format>
    static constexpr std::array<RowFunction, sizeof...(Format)> make(std::index_sequence<Format...>)
    {
        return {(isPresent(Table[Format]) ? &Row<Table[Format], getPixelBytes(Format)>::run : nullptr)...};
    }

private:
    // Through a parameter, so that a table slot holding a known function is
    // not taken for a pointer that can never be null.
    template <typename Function>
    static constexpr bool isPresent(Function function)
    {
        return function != nullptr;
    }
};

} // namespace vesk
