#pragma once

#include <cstdint>
#include <vector>

#include "corvane/scene/mesh/Mesh.h"
#include "cpr/src/CreateFailure.h"
#include "cpr/src/VertexLayoutDesc.h"

namespace vesk {

// The GPU form of a mesh's vertices: one interleaved stream of position
// (three floats), colour (four bytes), tangent, bitangent and normal, and
// texture sets 0 and 1 (16-bit when every value lies in [0, 1], else
// floats). A pure function of the mesh and the frame format, so that the
// bytes are tested without a device. Every vertex starts zero-filled, so
// what a short channel leaves unwritten is 0 and uploads are the same
// bytes every time.
class VertexPacker
{
public:
    enum FrameFormat
    {
        // 10-10-10-2, where the device can draw from it.
        FRAME_FORMAT_PACKED,
        // The same mapping scaled to 16 bits, fourth value 0: 12 bytes more
        // per vertex, decoded alike by the shaders.
        FRAME_FORMAT_USHORT4N,
    };

    // Device buffer sizes are 32-bit: vertex or index data of this many
    // bytes or more cannot be uploaded.
    static constexpr uint64_t sMaxBufferBytes = uint64_t(1) << 32;

    // The frame format the current device draws from.
    static FrameFormat deviceFrameFormat();

    // Whether every value of texture sets 0 and 1 lies in [0, 1] (a NaN
    // does not).
    static bool texCoordsFitUnorm(const Mesh& mesh);

    // The layout (one stream, designators = channel numbers, strides
    // computed; no index format) and the vertex bytes. False, leaving the
    // bytes empty, when they would reach 4 GiB or memory runs out; failure,
    // when given, then says which (a buffer of them could not be made).
    static bool pack(const Mesh& mesh, FrameFormat frameFormat, cpr::VertexLayoutDesc& layout,
                     std::vector<uint8_t>& bytes, cpr::CreateFailure* failure = nullptr);
};

} // namespace vesk
