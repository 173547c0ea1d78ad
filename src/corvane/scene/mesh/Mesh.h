#pragma once

#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/scene/mesh/MeshDesc.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace vesk {

// The counted CPU mesh: triangle indices (three per triangle), line indices
// for the wireframe (two per segment) and up to eleven float channels per
// vertex, each vertex count x component count floats and absent at 0
// components. Loaders, editors and the GPU buffer read the members directly.
class Mesh : public SmartReferenceObject
{
public:
    enum Attrib
    {
        ATTRIB_POSITION,
        ATTRIB_COLOR,
        ATTRIB_TANGENT,
        ATTRIB_BITANGENT,
        ATTRIB_NORMAL,
        ATTRIB_TEXCOORD0,
        ATTRIB_TEXCOORD1,
        ATTRIB_TEXCOORD2,
        ATTRIB_TEXCOORD3,
        ATTRIB_TEXCOORD4,
        ATTRIB_TEXCOORD5,
        ATTRIB_COUNT
    };

    // The lists' blocks come from the C library's allocator, so that a list
    // grown as a reader fills it (growAttrib, growIndices) grows where it
    // lies instead of being copied.
    struct FreeList
    {
        void operator()(void* list) const { std::free(list); }
    };
    template <typename Value>
    using List = std::unique_ptr<Value[], FreeList>;

    // Index lists of the given sizes with undefined contents, no channels. A
    // list that cannot be had is left empty with a count of 0.
    explicit Mesh(const MeshDesc& desc);

    // Replace an index list by one of count indices (contents undefined).
    // Null for 0, and when memory runs out (the list is then empty).
    uint32_t* allocIndices(uint32_t count);
    uint32_t* allocWireframeIndices(uint32_t count);

    // The channel's array of vertex count x components floats, unchanged when
    // there are no vertices or it already has that many components; otherwise
    // new, set to fill (one value per component) when given. Null for a
    // channel beyond the last, for 0 components (the channel is released) and
    // when memory runs out (the channel is then absent).
    float* allocAttrib(unsigned channel, uint8_t components, const float* fill = nullptr);

    // A channel or index list that a reader fills as its values come, grown
    // with them, so that a count it was told costs no more than the values
    // that came: room for the first `values` values, the first `held` of
    // those it holds kept. The list counts (the channel's components, the
    // list's count) once it has room for all it is to hold. Null, the list
    // released, when memory runs out.
    float* growAttrib(unsigned channel, uint8_t components, size_t held, size_t values);
    uint32_t* growIndices(uint32_t count, size_t held, size_t values);
    uint32_t* growWireframeIndices(uint32_t count, size_t held, size_t values);

    // The channel with that many components, every value 0; null as allocAttrib.
    float* clearAttrib(unsigned channel, uint8_t components);

    // Whether a channel is present with at least that many components.
    bool hasAttrib(unsigned channel, unsigned components) const;

    // Whether every triangle, respectively wireframe, index names a vertex.
    bool indicesInRange() const;
    bool wireframeIndicesInRange() const;

    // Whether some triangle has three vertices of finite position within
    // the vertex count and an area above zero: a mesh without one draws
    // nothing, whatever its counts say.
    bool hasTriangleWithArea() const;

    // Bytes held by the index lists and channels.
    uint64_t getMemoryUse() const;

    // Test seam: asked before each list or channel is allocated or grown,
    // where every step that makes or changes a mesh (a reader's lists,
    // normals, tangent frames) takes its memory. A test answers false to
    // fail that list as memory that runs out there would; null for none.
    using ListProbe = bool (*)();
    static void setListProbe(ListProbe probe);

    uint32_t mIndexCount = 0;
    uint32_t mVertexCount = 0;
    uint32_t mWireframeIndexCount = 0;
    List<uint32_t> mWireframeIndices;
    List<uint32_t> mIndices;
    List<float> mAttribs[ATTRIB_COUNT];
    uint8_t mAttribComponents[ATTRIB_COUNT] = {};

private:
    bool listInRange(const uint32_t* list, uint32_t count) const;
    static uint32_t* allocList(List<uint32_t>& list, uint32_t& count, uint32_t wanted);
    static uint32_t* growList(List<uint32_t>& list, uint32_t& count, uint32_t wanted, size_t held, size_t values);
};

} // namespace vesk
