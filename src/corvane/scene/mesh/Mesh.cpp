#include "corvane/scene/mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cpr/src/AddressSpace.h"

namespace vesk {

namespace {

Mesh::ListProbe sListProbe = nullptr;

// Meshes are the bulk of what a scene holds: a list that would eat into
// the room the GL driver keeps fails as one that finds no memory.
bool roomFor(uint64_t bytes)
{
    return (!sListProbe || sListProbe()) && cpr::AddressSpace::get().roomFor(bytes, 0);
}

template <typename Value>
Value* newList(size_t count)
{
    if (!roomFor(uint64_t(count) * sizeof(Value)))
        return nullptr;
    return static_cast<Value*>(std::malloc(count * sizeof(Value)));
}

// Room for values in the list, what it holds kept; the list released when
// there is none, or none is asked for. A large block grows where it lies
// (the C library remaps it), so a list filled as it grows is never held
// twice. Never asked for no bytes: realloc would free the block itself.
template <typename Value>
Value* resizeList(Mesh::List<Value>& list, size_t held, size_t values)
{
    Value* grown = nullptr;
    if (values && roomFor(uint64_t(values - std::min(held, values)) * sizeof(Value)))
        grown = static_cast<Value*>(std::realloc(list.get(), values * sizeof(Value)));
    if (!grown) {
        list.reset();
        return nullptr;
    }
    list.release();
    list.reset(grown);
    return grown;
}

} // namespace

Mesh::Mesh(const MeshDesc& desc) : mVertexCount(desc.vertexCount)
{
    allocIndices(desc.indexCount);
    allocWireframeIndices(desc.wireframeIndexCount);
}

void Mesh::setListProbe(ListProbe probe)
{
    sListProbe = probe;
}

uint32_t* Mesh::allocIndices(uint32_t count) { return allocList(mIndices, mIndexCount, count); }

uint32_t* Mesh::allocWireframeIndices(uint32_t count)
{
    return allocList(mWireframeIndices, mWireframeIndexCount, count);
}

uint32_t* Mesh::allocList(List<uint32_t>& list, uint32_t& count, uint32_t wanted)
{
    list.reset(wanted ? newList<uint32_t>(wanted) : nullptr);
    count = list ? wanted : 0;
    return list.get();
}

uint32_t* Mesh::growIndices(uint32_t count, size_t held, size_t values)
{
    return growList(mIndices, mIndexCount, count, held, values);
}

uint32_t* Mesh::growWireframeIndices(uint32_t count, size_t held, size_t values)
{
    return growList(mWireframeIndices, mWireframeIndexCount, count, held, values);
}

uint32_t* Mesh::growList(List<uint32_t>& list, uint32_t& count, uint32_t wanted, size_t held, size_t values)
{
    uint32_t* grown = resizeList(list, held, values);
    count = grown && values == wanted ? wanted : 0;
    return grown;
}

float* Mesh::growAttrib(unsigned channel, uint8_t components, size_t held, size_t values)
{
    if (channel >= ATTRIB_COUNT)
        return nullptr;
    float* grown = resizeList(mAttribs[channel], held, values);
    mAttribComponents[channel] = grown && values == size_t(mVertexCount) * components ? components : 0;
    return grown;
}

float* Mesh::allocAttrib(unsigned channel, uint8_t components, const float* fill)
{
    if (channel >= ATTRIB_COUNT)
        return nullptr;
    List<float>& attrib = mAttribs[channel];
    if (mVertexCount == 0 || mAttribComponents[channel] == components)
        return attrib.get();
    const size_t size = size_t(mVertexCount) * components;
    attrib.reset(components ? newList<float>(size) : nullptr);
    mAttribComponents[channel] = attrib ? components : 0;
    if (attrib && fill)
        for (size_t i = 0; i < size; i += components)
            std::copy(fill, fill + components, attrib.get() + i);
    return attrib.get();
}

float* Mesh::clearAttrib(unsigned channel, uint8_t components)
{
    float* attrib = allocAttrib(channel, components);
    if (attrib)
        std::fill(attrib, attrib + size_t(mVertexCount) * components, 0.0f);
    return attrib;
}

bool Mesh::hasAttrib(unsigned channel, unsigned components) const
{
    return channel < ATTRIB_COUNT && mAttribs[channel] && mAttribComponents[channel] >= components;
}

bool Mesh::indicesInRange() const { return listInRange(mIndices.get(), mIndexCount); }

bool Mesh::wireframeIndicesInRange() const { return listInRange(mWireframeIndices.get(), mWireframeIndexCount); }

bool Mesh::listInRange(const uint32_t* list, uint32_t count) const
{
    return std::all_of(list, list + count, [this](uint32_t index) { return index < mVertexCount; });
}

bool Mesh::hasTriangleWithArea() const
{
    const float* positions = mAttribs[ATTRIB_POSITION].get();
    if (!positions || mAttribComponents[ATTRIB_POSITION] < 3 || !mIndices)
        return false;
    const size_t stride = mAttribComponents[ATTRIB_POSITION];
    for (uint32_t t = 0; t + 3 <= mIndexCount; t += 3) {
        const uint32_t* corner = mIndices.get() + t;
        if (corner[0] >= mVertexCount || corner[1] >= mVertexCount || corner[2] >= mVertexCount)
            continue;
        // In double, so that neither tiny nor huge float coordinates round
        // the area away; a NaN or infinite coordinate makes it not finite.
        double p[3][3];
        for (unsigned c = 0; c < 3; ++c)
            for (unsigned i = 0; i < 3; ++i)
                p[c][i] = positions[stride * corner[c] + i];
        const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double area2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
        if (std::isfinite(area2) && area2 > 0.0)
            return true;
    }
    return false;
}

uint64_t Mesh::getMemoryUse() const
{
    uint64_t bytes = 4 * (uint64_t(mIndexCount) + mWireframeIndexCount);
    for (uint8_t components : mAttribComponents)
        bytes += 4 * uint64_t(mVertexCount) * components;
    return bytes;
}

} // namespace vesk
