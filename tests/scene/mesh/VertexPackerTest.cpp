/*
 * Checks how VertexPacker turns a mesh's channels into one interleaved vertex buffer and its
 * layout, in the packed frame format and in the 16-bit USHORT4N fallback. Every layout holds six
 * attributes: a FLOAT3 position at byte 0, a UBYTE4N colour at 12, three tangent-frame attributes
 * from 16 (4 bytes each packed, 8 each in the fallback), and one texture-coordinate attribute
 * whose format the coordinate values decide. The helpers pack a fixture mesh and read typed values
 * back at vertex times stride plus a byte offset, so each test states expected bytes at fixed
 * offsets.
 */
#include <gtest/gtest.h>

#include "corvane/scene/mesh/VertexPacker.h"

#include <cstring>
#include <limits>
#include <vector>

#include "scene/MeshFixtures.h"
#include "support/MathExpect.h"

namespace vesk {
namespace {

using corvane_test::makeMesh;
using Format = VertexPacker::FrameFormat;

using corvane_test::sNaN;
using corvane_test::sInf;

// One pack result: the layout describing the bytes, and the bytes, strides[0] of them per vertex.
struct Packed
{
    cpr::VertexLayoutDesc layout;
    std::vector<uint8_t> bytes;
};

Packed pack(const SmartReference<Mesh>& mesh, Format format)
{
    Packed packed;
    // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros only work in functions
    // returning void; a failed pack is reported and the test goes on.
    EXPECT_TRUE(VertexPacker::pack(*mesh, format, packed.layout, packed.bytes));
    return packed;
}

// Reads a T from the vertex's slot, offset bytes in; memcpy avoids unaligned or type-punned loads,
// such as a uint16_t at byte 30 of a 32-byte vertex.
template <typename T>
T valueAt(const Packed& packed, uint32_t vertex, size_t offset)
{
    T value;
    std::memcpy(&value, packed.bytes.data() + size_t(vertex) * packed.layout.strides[0] + offset, sizeof(T));
    return value;
}

std::vector<unsigned> unpack1010102(uint32_t packed)
{
    // Splits a 10:10:10:2 word, lowest bits first: x in bits 0 to 9, y in 10 to 19, z in 20 to 29
    // and the 2-bit w in 30 and 31.
    return {packed & 1023u, (packed >> 10) & 1023u, (packed >> 20) & 1023u, packed >> 30};
}

TEST(VertexPacker, TextureCoordinatesChooseTheFormatAndStride)
{
    // Stride is position 12 + colour 4 = 16, plus frame words of 3 × 4 = 12 packed or 3 × 8 = 24
    // wide, plus the texture attribute: USHORT2N adds 4 (32, 44), FLOAT2 or USHORT4N adds 8 (36,
    // 48), FLOAT4 adds 16 (44, 56). Normalized shorts hold only while every uploaded value lies in
    // [0, 1]; 1.5, -0.5 or a NaN switches to floats, a second set doubles the width, and set 2
    // leaves the choice alone.
    const struct {
        const char* name;
        std::vector<corvane_test::Channel> channels;
        uint8_t texFormat;
        unsigned stride, fallbackStride;
    } cases[] = {
        {"no sets", {}, cpr::VERTEX_FORMAT_USHORT2N, 32, 44},
        {"set 0 in [0, 1]", {{Mesh::ATTRIB_TEXCOORD0, 2, {0, 1, 0.5f, 0.25f}}}, cpr::VERTEX_FORMAT_USHORT2N, 32, 44},
        {"set 0 with 1.5", {{Mesh::ATTRIB_TEXCOORD0, 2, {0, 1, 1.5f, 0.25f}}}, cpr::VERTEX_FORMAT_FLOAT2, 36, 48},
        {"set 0 with a NaN", {{Mesh::ATTRIB_TEXCOORD0, 2, {0, 1, sNaN, 0}}}, cpr::VERTEX_FORMAT_FLOAT2, 36, 48},
        {"both sets in [0, 1]",
         {{Mesh::ATTRIB_TEXCOORD0, 2, {0, 1, 0, 1}}, {Mesh::ATTRIB_TEXCOORD1, 2, {1, 1, 0, 0}}},
         cpr::VERTEX_FORMAT_USHORT4N, 36, 48},
        {"set 1 with -0.5",
         {{Mesh::ATTRIB_TEXCOORD0, 2, {0, 1, 0, 1}}, {Mesh::ATTRIB_TEXCOORD1, 2, {1, 1, -0.5f, 0}}},
         cpr::VERTEX_FORMAT_FLOAT4, 44, 56},
        {"set 2 is not uploaded", {{Mesh::ATTRIB_TEXCOORD2, 2, {5, 5, 5, 5}}}, cpr::VERTEX_FORMAT_USHORT2N, 32, 44},
    };
    for (const auto& c : cases) {
        // Two vertices per mesh, so each case's component list covers both.
        const SmartReference<Mesh> mesh = makeMesh(2, {}, c.channels);
        const Packed packed = pack(mesh, VertexPacker::FRAME_FORMAT_PACKED);
        const Packed fallback = pack(mesh, VertexPacker::FRAME_FORMAT_USHORT4N);
        ASSERT_EQ(packed.layout.attribCount, 6u) << c.name;
        EXPECT_EQ(packed.layout.strides[0], c.stride) << c.name;
        EXPECT_EQ(fallback.layout.strides[0], c.fallbackStride) << c.name;
        EXPECT_EQ(packed.bytes.size(), 2u * c.stride) << c.name;
        EXPECT_EQ(packed.layout.attribs[5].format, c.texFormat) << c.name;
        // Attributes 0 to 4 have fixed formats; std::min maps the three frame attributes to index
        // 2, the one place the two frame formats differ.
        const uint8_t formats[] = {cpr::VERTEX_FORMAT_FLOAT3, cpr::VERTEX_FORMAT_UBYTE4N,
                                   cpr::VERTEX_FORMAT_UINT1010102N};
        const uint8_t fallbackFormats[] = {cpr::VERTEX_FORMAT_FLOAT3, cpr::VERTEX_FORMAT_UBYTE4N,
                                           cpr::VERTEX_FORMAT_USHORT4N};
        for (unsigned i = 0; i < 5; ++i) {
            // Each of the first five attributes carries its own index as its designator.
            EXPECT_EQ(packed.layout.attribs[i].designator, i) << c.name;
            EXPECT_EQ(packed.layout.attribs[i].format, formats[std::min(i, 2u)]) << c.name;
            EXPECT_EQ(fallback.layout.attribs[i].format, fallbackFormats[std::min(i, 2u)]) << c.name;
        }
    }
}

TEST(VertexPacker, PositionAndColourBytes)
{
    // Vertex 0 has every component; vertex 1 values to clamp and a NaN.
    const SmartReference<Mesh> full = makeMesh(2, {}, {{Mesh::ATTRIB_POSITION, 3, {1, 2, 3, -4, 5, -6}},
                                                        {Mesh::ATTRIB_COLOR, 4, {0.5f, 0, 1, 0.25f, 2, -1, sNaN, 0.999f}}});
    // Colour components scale by 255 and truncate: 0.5 gives 127, 0.25 gives 63, 0.999 gives 254;
    // 2 clamps to 255, -1 and NaN to 0, and red lands in the lowest byte of the word.
    const Packed packed = pack(full, VertexPacker::FRAME_FORMAT_PACKED);
    // Position floats pass through unchanged, negatives included: x at byte 0, z at byte 8.
    EXPECT_EQ(valueAt<float>(packed, 1, 0), -4.0f);
    EXPECT_EQ(valueAt<float>(packed, 1, 8), -6.0f);
    EXPECT_EQ(valueAt<uint32_t>(packed, 0, 12), 127u | 0u << 8 | 255u << 16 | 63u << 24);
    EXPECT_EQ(valueAt<uint32_t>(packed, 1, 12), 255u | 0u << 8 | 0u << 16 | 254u << 24);

    // Short channels: missing position components are 0, missing colour
    // components (and a missing channel) 255.
    const SmartReference<Mesh> shortChannels =
        makeMesh(1, {}, {{Mesh::ATTRIB_POSITION, 2, {7, 8}}, {Mesh::ATTRIB_COLOR, 2, {0, 0.5f}}});
    const Packed partial = pack(shortChannels, VertexPacker::FRAME_FORMAT_PACKED);
    EXPECT_EQ(valueAt<float>(partial, 0, 4), 8.0f);
    EXPECT_EQ(valueAt<float>(partial, 0, 8), 0.0f);
    // Colour (0, 0.5) gives red 0 and green 127, with blue and alpha written as 255.
    EXPECT_EQ(valueAt<uint32_t>(partial, 0, 12), 0u | 127u << 8 | 255u << 16 | 255u << 24);
    const Packed none = pack(makeMesh(1, {}, {}), VertexPacker::FRAME_FORMAT_PACKED);
    // A mesh with no channels at all still gets an all-255 colour word.
    EXPECT_EQ(valueAt<uint32_t>(none, 0, 12), 0xFFFFFFFFu);
}

// A unit component v packs to 511 + 511·v (so +1 gives 1022, -1 gives 0) and widens to 32767 +
// 32767·v. Vectors are normalised first: the diagonal (1, 1, 0) becomes 0.7071 each, 511 + 361 =
// 872 and 32767 + 23169 = 55936, and -8 along X becomes -1. Zero, NaN and infinite vectors fall
// back to the axes listed per case.
TEST(VertexPacker, TangentFrameBytesInBothFormats)
{
    // Per case one vector in the channel under test: its packed and its
    // 16-bit form.
    const struct {
        const char* name;
        unsigned channel;
        std::vector<float> vector;
        std::vector<unsigned> packed, wide;
    } cases[] = {
        {"normal +Z", Mesh::ATTRIB_NORMAL, {0, 0, 1}, {511, 511, 1022, 0}, {32767, 32767, 65534, 0}},
        {"long normal -X", Mesh::ATTRIB_NORMAL, {-8, 0, 0}, {0, 511, 511, 0}, {0, 32767, 32767, 0}},
        {"diagonal tangent", Mesh::ATTRIB_TANGENT, {1, 1, 0}, {872, 872, 511, 0}, {55936, 55936, 32767, 0}},
        {"zero normal", Mesh::ATTRIB_NORMAL, {0, 0, 0}, {511, 511, 1022, 0}, {32767, 32767, 65534, 0}},
        {"NaN tangent", Mesh::ATTRIB_TANGENT, {sNaN, 1, 0}, {1022, 511, 511, 0}, {65534, 32767, 32767, 0}},
        {"infinite bitangent", Mesh::ATTRIB_BITANGENT, {0, sInf, 0}, {511, 1022, 511, 0}, {32767, 65534, 32767, 0}},
    };
    for (const auto& c : cases) {
        const SmartReference<Mesh> mesh = makeMesh(1, {}, {{c.channel, 3, c.vector}});
        // Frame attributes start at 16 in channel order from ATTRIB_TANGENT, 4 bytes apart packed
        // and 8 apart wide; the normal's word is read at 24 below, two channels on.
        const size_t offset = 16 + (c.channel - Mesh::ATTRIB_TANGENT) * 4;
        EXPECT_EQ(unpack1010102(valueAt<uint32_t>(pack(mesh, VertexPacker::FRAME_FORMAT_PACKED), 0, offset)),
                  c.packed)
            << c.name;
        const Packed wide = pack(mesh, VertexPacker::FRAME_FORMAT_USHORT4N);
        const size_t wideOffset = 16 + (c.channel - Mesh::ATTRIB_TANGENT) * 8;
        std::vector<unsigned> values;
        // Four 16-bit components; the fourth is 0 in every case.
        for (unsigned k = 0; k < 4; ++k)
            values.push_back(valueAt<uint16_t>(wide, 0, wideOffset + 2 * k));
        EXPECT_EQ(values, c.wide) << c.name;
    }
    // A frame channel of fewer than three components is not written: zeros.
    const Packed flat = pack(makeMesh(1, {}, {{Mesh::ATTRIB_NORMAL, 2, {0, 1}}}), VertexPacker::FRAME_FORMAT_PACKED);
    // Not even the +Z fallback that a zero 3-component normal gets: the word stays 0.
    EXPECT_EQ(valueAt<uint32_t>(flat, 0, 24), 0u);
}

TEST(VertexPacker, TextureCoordinateBytes)
{
    const SmartReference<Mesh> unorm = makeMesh(
        1, {}, {{Mesh::ATTRIB_TEXCOORD0, 2, {0.5f, 1}}, {Mesh::ATTRIB_TEXCOORD1, 3, {0.25f, 0, 1}}});
    // Both sets in [0, 1] pack as USHORT4N from byte 28; values scale by 65535 and truncate, so
    // 0.5 gives 32767 and 0.25 gives 16383, and set 1's third component is dropped.
    const Packed narrow = pack(unorm, VertexPacker::FRAME_FORMAT_PACKED);
    EXPECT_EQ(valueAt<uint16_t>(narrow, 0, 28), 32767);
    EXPECT_EQ(valueAt<uint16_t>(narrow, 0, 30), 65535);
    EXPECT_EQ(valueAt<uint16_t>(narrow, 0, 32), 16383);
    EXPECT_EQ(valueAt<uint16_t>(narrow, 0, 34), 0);

    // One component in set 0: the second is 0, in either form.
    const SmartReference<Mesh> single = makeMesh(1, {}, {{Mesh::ATTRIB_TEXCOORD0, 1, {3}}});
    // A value of 3 forces floats; in the USHORT4N frame format the texture attribute starts at 16
    // + 24 = 40.
    const Packed floats = pack(single, VertexPacker::FRAME_FORMAT_USHORT4N);
    EXPECT_EQ(valueAt<float>(floats, 0, 40), 3.0f);
    EXPECT_EQ(valueAt<float>(floats, 0, 44), 0.0f);
}

TEST(VertexPacker, RefusesFourGiBOfVertices)
{
    // 2^27 vertices of 32 bytes: nothing is allocated for the refusal.
    const SmartReference<Mesh> huge = makeMesh(uint32_t(1) << 27, {}, {});
    cpr::VertexLayoutDesc layout;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(VertexPacker::pack(*huge, VertexPacker::FRAME_FORMAT_PACKED, layout, bytes));
    // The refusal leaves the output vector as empty as it was passed in.
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(VertexPacker::pack(*makeMesh((uint32_t(1) << 27) / 1024, {}, {}), VertexPacker::FRAME_FORMAT_PACKED,
                                   layout, bytes));
}

} // namespace
} // namespace vesk
