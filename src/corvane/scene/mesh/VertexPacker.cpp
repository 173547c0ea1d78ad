/*
 * Turns a mesh into one interleaved vertex stream. Packing settles three things once per mesh: the
 * frame format, whether texture coordinates fit 16-bit unorm, and whether set 1 exists. describe
 * builds the six-attribute layout from these choices, and write fills one stride per vertex at
 * matching fixed offsets. pack rejects buffers of 4 GiB or more, zero-fills the rest before
 * writing, and reports refusal or lack of memory through an optional failure code.
 */
#include "corvane/scene/mesh/VertexPacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "cpr/src/Context.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

// A colour component as a byte: values of 1 or more are 255; a NaN has no
// integer value and counts as 0.
uint8_t colourByte(float value)
{
    // NaN, zero and negatives all fail this test. Example: 0.5 gives 127, since 127.5 truncates.
    if (!(value > 0.0f))
        return 0;
    return value >= 1.0f ? 255 : uint8_t(value * 255.0f);
}

// The first three components as a unit vector; one of zero length or with
// a non-finite component becomes the unit axis that cleaning the tangent
// space would give it.
void unitVector(const float* c, unsigned axis, float out[3])
{
    // Squared in double so large components do not overflow: 1e20 squared is 1e40, beyond float
    // but within double.
    const double x = c[0], y = c[1], z = c[2];
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!std::isfinite(length) || length == 0.0) {
        out[0] = out[1] = out[2] = 0.0f;
        // axis is the frame channel's place: the tangent falls back to (1,0,0), the bitangent to
        // (0,1,0), the normal to (0,0,1).
        out[axis] = 1.0f;
        return;
    }
    out[0] = float(x / length);
    out[1] = float(y / length);
    out[2] = float(z / length);
}

// A component in [-1, 1] mapped to [0, scale]; rounding of a unit vector's
// component just outside [-1, 1] stays in range.
uint32_t quantise(float c, float scale)
{
    // Truncates after scaling. With 1022: -1 gives 0, 0 gives 511, 1 gives 1022. With 65534: 0
    // gives 32767.
    return uint32_t(std::clamp(c * 0.5f + 0.5f, 0.0f, 1.0f) * scale);
}

class Packing
{
public:
    Packing(const Mesh& mesh, VertexPacker::FrameFormat frameFormat)
        : mMesh(mesh), mFrameFormat(frameFormat), mUnormTexCoords(VertexPacker::texCoordsFitUnorm(mesh)),
          mSecondSet(mesh.hasAttrib(Mesh::ATTRIB_TEXCOORD1, 1))
    {
    }

    bool describe(cpr::VertexLayoutDesc& layout) const
    {
        // The frame format applies alike to all three frame attributes.
        const uint8_t frame = mFrameFormat == VertexPacker::FRAME_FORMAT_PACKED ? cpr::VERTEX_FORMAT_UINT1010102N
                                                                               : cpr::VERTEX_FORMAT_USHORT4N;
        // Two sets share one four-wide attribute, set 0 in the first two values.
        const uint8_t texCoords = mUnormTexCoords ? (mSecondSet ? cpr::VERTEX_FORMAT_USHORT4N : cpr::VERTEX_FORMAT_USHORT2N)
                                                  : (mSecondSet ? cpr::VERTEX_FORMAT_FLOAT4 : cpr::VERTEX_FORMAT_FLOAT2);
        // The order must match the offsets write uses: position, colour, tangent, bitangent,
        // normal, texture coordinates.
        const uint8_t formats[] = {cpr::VERTEX_FORMAT_FLOAT3, cpr::VERTEX_FORMAT_UBYTE4N, frame, frame, frame,
                                   texCoords};
        layout = cpr::VertexLayoutDesc();
        // Elements are bytes, so sizeof counts the six formats.
        for (uint32_t designator = 0; designator < sizeof(formats); ++designator)
            if (!layout.add(designator, formats[designator], 0))
                return false;
        layout.computeStrides();
        return true;
    }

    void write(uint32_t vertex, uint8_t* out) const
    {
        writePosition(vertex, out);
        writeColour(vertex, out + 12);
        uint8_t* at = out + 16;
        // Offsets here must agree with describe's formats. Packed frames are 4 bytes each, putting
        // texture coordinates at 16 + 12 = 28; USHORT4N frames are 8 bytes each, putting them at
        // 16 + 24 = 40.
        const unsigned frameBytes = mFrameFormat == VertexPacker::FRAME_FORMAT_PACKED ? 4 : 8;
        for (unsigned axis = 0; axis < 3; ++axis, at += frameBytes)
            writeFrame(Mesh::ATTRIB_TANGENT + axis, axis, vertex, at);
        // Set 1 follows set 0's two values: two 16-bit values or two floats.
        const unsigned setBytes = mUnormTexCoords ? 4 : 8;
        writeTexCoords(Mesh::ATTRIB_TEXCOORD0, vertex, at);
        if (mSecondSet)
            writeTexCoords(Mesh::ATTRIB_TEXCOORD1, vertex, at + setBytes);
    }

private:
    const float* valuesOf(unsigned channel, uint32_t vertex) const
    {
        return mMesh.mAttribs[channel].get() + size_t(vertex) * mMesh.mAttribComponents[channel];
    }

    void writePosition(uint32_t vertex, uint8_t* out) const
    {
        // At most three floats are copied. Fewer components, or no position channel, leave the
        // zero-filled bytes.
        const unsigned count = std::min<unsigned>(mMesh.mAttribComponents[Mesh::ATTRIB_POSITION], 3);
        if (mMesh.mAttribs[Mesh::ATTRIB_POSITION])
            std::memcpy(out, valuesOf(Mesh::ATTRIB_POSITION, vertex), count * sizeof(float));
    }

    void writeColour(uint32_t vertex, uint8_t* out) const
    {
        // Without a colour channel count is 0, so all four bytes are 255. A three-component colour
        // still gets an alpha of 255.
        const unsigned count = mMesh.mAttribs[Mesh::ATTRIB_COLOR] ? mMesh.mAttribComponents[Mesh::ATTRIB_COLOR] : 0;
        const float* values = count ? valuesOf(Mesh::ATTRIB_COLOR, vertex) : nullptr;
        for (unsigned k = 0; k < 4; ++k)
            out[k] = k < count ? colourByte(values[k]) : 255;
    }

    void writeFrame(unsigned channel, unsigned axis, uint32_t vertex, uint8_t* out) const
    {
        // Without a three-component channel (as hasAttrib judges) these frame bytes stay zero.
        if (!mMesh.hasAttrib(channel, 3))
            return;
        float unit[3];
        unitVector(valuesOf(channel, vertex), axis, unit);
        if (mFrameFormat == VertexPacker::FRAME_FORMAT_PACKED) {
            // x takes bits 0 to 9, y bits 10 to 19 and z bits 20 to 29. The top two bits stay 0,
            // since 1022 fits in ten bits.
            const uint32_t packed =
                quantise(unit[0], 1022.0f) | quantise(unit[1], 1022.0f) << 10 | quantise(unit[2], 1022.0f) << 20;
            std::memcpy(out, &packed, 4);
            return;
        }
        const uint16_t wide[4] = {uint16_t(quantise(unit[0], 65534.0f)), uint16_t(quantise(unit[1], 65534.0f)),
                                  uint16_t(quantise(unit[2], 65534.0f)), 0};
        std::memcpy(out, wide, sizeof(wide));
    }

    void writeTexCoords(unsigned channel, uint32_t vertex, uint8_t* out) const
    {
        // Only u and v are written. A one-component set leaves v as zero.
        const unsigned count = mMesh.mAttribs[channel] ? std::min<unsigned>(mMesh.mAttribComponents[channel], 2) : 0;
        const float* values = count ? valuesOf(channel, vertex) : nullptr;
        for (unsigned k = 0; k < count; ++k) {
            if (mUnormTexCoords) {
                // Reached only when texCoordsFitUnorm held, so the value lies in [0, 1]: 1 gives
                // 65535, 0.5 gives 32767.
                const uint16_t value = uint16_t(values[k] * 65535.0f);
                std::memcpy(out + 2 * k, &value, 2);
            } else {
                // Floats are copied bit for bit, NaN and infinities included.
                std::memcpy(out + 4 * k, values + k, 4);
            }
        }
    }

    const Mesh& mMesh;
    VertexPacker::FrameFormat mFrameFormat;
    bool mUnormTexCoords;
    bool mSecondSet;
};

} // namespace

VertexPacker::FrameFormat VertexPacker::deviceFrameFormat()
{
    const cpr::Context* context = cpr::Render::getContext();
    // No context gives the 16-bit form.
    return context && context->vertexFormat1010102 ? FRAME_FORMAT_PACKED : FRAME_FORMAT_USHORT4N;
}

bool VertexPacker::texCoordsFitUnorm(const Mesh& mesh)
{
    // A missing set counts as fitting, so a mesh with no texture sets gives true.
    for (unsigned channel : {Mesh::ATTRIB_TEXCOORD0, Mesh::ATTRIB_TEXCOORD1}) {
        const float* values = mesh.mAttribs[channel].get();
        if (!values)
            continue;
        const size_t count = size_t(mesh.mVertexCount) * mesh.mAttribComponents[channel];
        // A NaN fails both comparisons, which sends the mesh to float coordinates.
        if (!std::all_of(values, values + count, [](float v) { return v >= 0.0f && v <= 1.0f; }))
            return false;
    }
    return true;
}

bool VertexPacker::pack(const Mesh& mesh, FrameFormat frameFormat, cpr::VertexLayoutDesc& layout,
                        std::vector<uint8_t>& bytes, cpr::CreateFailure* failure)
{
    bytes.clear();
    cpr::CreateFailure unused;
    cpr::CreateFailure& why = failure ? *failure : unused;
    // Every early return below reports refusal unless memory is what ran out.
    why = cpr::CREATE_FAILURE_REFUSED;
    const Packing packing(mesh, frameFormat);
    if (!packing.describe(layout))
        return false;
    const uint32_t stride = layout.strides[0];
    // The product is taken in 64 bits so it cannot wrap. Example: 100 million vertices at a
    // 56-byte stride make 5.6e9 bytes, which is refused.
    const uint64_t size = uint64_t(mesh.mVertexCount) * stride;
    if (size >= sMaxBufferBytes)
        return false;
    try {
        // Zero-filling here is what every channel a vertex lacks relies on.
        bytes.assign(size_t(size), 0);
    } catch (const std::bad_alloc&) {
        why = cpr::CREATE_FAILURE_OUT_OF_MEMORY;
        return false;
    }
    // Writing cannot fail, so success is set before it.
    why = cpr::CREATE_FAILURE_NONE;
    for (uint32_t vertex = 0; vertex < mesh.mVertexCount; ++vertex)
        packing.write(vertex, bytes.data() + size_t(vertex) * stride);
    return true;
}

} // namespace vesk
