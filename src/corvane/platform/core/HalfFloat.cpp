/*
 * Converts between 32-bit floats and the packed 11/11/10-bit float word by moving exponent and
 * mantissa bits, and builds a lazily filled half-to-float table. Each channel's position and
 * mantissa width come from one table used by both directions.
 */
#include "corvane/platform/core/HalfFloat.h"

namespace vesk {

namespace {

// Where each channel of the packed word lies: red and green carry six
// mantissa bits, blue five; all three carry a five-bit exponent above them.
struct PackedChannel
{
    uint32_t shift;
    uint32_t mantissaBits;
};

// The widths give 11, 11 and 10 bits in all, so blue ends at bit 31.
constexpr PackedChannel sPackedChannels[3] = {{0, 6}, {11, 6}, {22, 5}};

} // namespace

const std::array<float, 65536>& HalfFloat::getFloatTable()
{
    // As a function-local static, the table is filled once, on the first call.
    static const std::array<float, 65536> sTable = [] {
        std::array<float, 65536> table{};
        for (uint32_t half = 0; half < 65536; ++half)
            table[half] = fromHalf(static_cast<uint16_t>(half));
        return table;
    }();
    return sTable;
}

uint32_t HalfFloat::toPacked(const float rgb[3])
{
    uint32_t packed = 0;
    for (int i = 0; i < 3; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &rgb[i], sizeof bits);
        // A set sign bit leaves the channel at 0.
        if (bits & 0x80000000u)
            continue;
        const PackedChannel& channel = sPackedChannels[i];
        // Keeps only the top mantissa bits, truncating the rest.
        const uint32_t mantissa = (bits & 0x7fffffu) >> (23 - channel.mantissaBits);
        packed |= (exponentOf(bits) << channel.mantissaBits | mantissa) << channel.shift;
    }
    return packed;
}

void HalfFloat::toFloat(uint32_t packed, float rgb[3])
{
    for (int i = 0; i < 3; ++i) {
        const PackedChannel& channel = sPackedChannels[i];
        const uint32_t value = packed >> channel.shift;
        const uint32_t mantissa = value & ((1u << channel.mantissaBits) - 1);
        const uint32_t exponent = (value >> channel.mantissaBits) & 31u;
        // The packed exponent is rebased by 112, the float bias of 127 minus the half bias of 15:
        // an exponent of 15 with mantissa 0 gives 1.0. An exponent of 0 keeps the float exponent
        // 0.
        const uint32_t bits = mantissa << (23 - channel.mantissaBits) | (exponent ? (exponent + 112) << 23 : 0);
        std::memcpy(&rgb[i], &bits, sizeof bits);
    }
}

} // namespace vesk
