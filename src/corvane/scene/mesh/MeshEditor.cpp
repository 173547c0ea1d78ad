/*
 * Works directly on Mesh's float channels and index lists for bounds, normals, tangent-frame
 * repair, picking and vertex reshaping. positionOf and triangleInRange are the shared readers.
 * explode and weld first build a map from new vertices to old ones, then let gather copy those
 * vertices' channels into a fresh mesh, and finally rewrite its index lists. Temporary vectors
 * throw bad_alloc when memory runs out, which explode and weld catch and return as null.
 */
#include "corvane/scene/mesh/MeshEditor.h"

#include "corvane/scene/mesh/VertexKeyTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace vesk {

vect MeshEditor::positionOf(const Mesh& mesh, uint32_t vertex)
{
    // The stride is the channel's component count, so a position with four components still yields
    // its first three. The caller has already checked that there are three components and that the
    // vertex is in range.
    const float* p = mesh.mAttribs[Mesh::ATTRIB_POSITION].get() +
                     size_t(vertex) * mesh.mAttribComponents[Mesh::ATTRIB_POSITION];
    return vect(p[0], p[1], p[2]);
}

bool MeshEditor::triangleInRange(const Mesh& mesh, uint32_t first)
{
    // The caller keeps first + 2 below mIndexCount.
    const uint32_t* indices = mesh.mIndices.get() + first;
    return indices[0] < mesh.mVertexCount && indices[1] < mesh.mVertexCount && indices[2] < mesh.mVertexCount;
}

bool MeshEditor::computeBounds(const SmartReference<Mesh>& mesh, float minimum[3], float maximum[3])
{
    if (!mesh || mesh->mVertexCount == 0 || !mesh->hasAttrib(Mesh::ATTRIB_POSITION, 3))
        return false;
    const float infinity = std::numeric_limits<float>::infinity();
    // Starting from opposite infinities lets the first vertex taken set both corners of the box.
    float low[3] = {infinity, infinity, infinity}, high[3] = {-infinity, -infinity, -infinity};
    auto take = [&](uint32_t vertex) {
        const vect p = positionOf(*mesh, vertex);
        const float values[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k)
            low[k] = std::min(low[k], values[k]), high[k] = std::max(high[k], values[k]);
    };
    // With no indices every vertex counts; the loop that follows then runs zero times.
    if (mesh->mIndexCount == 0)
        for (uint32_t vertex = 0; vertex < mesh->mVertexCount; ++vertex)
            take(vertex);
    for (uint32_t i = 0; i < mesh->mIndexCount; ++i)
        if (mesh->mIndices[i] < mesh->mVertexCount)
            take(mesh->mIndices[i]);
    std::copy(low, low + 3, minimum);
    std::copy(high, high + 3, maximum);
    return true;
}

bool MeshEditor::generateNormals(const SmartReference<Mesh>& mesh)
{
    if (!mesh || !mesh->hasAttrib(Mesh::ATTRIB_POSITION, 3))
        return false;
    float* normals = mesh->clearAttrib(Mesh::ATTRIB_NORMAL, 3);
    // clearAttrib also returns null when there are no vertices, which counts as success; any other
    // null means memory ran out.
    if (!normals)
        return mesh->mVertexCount == 0;
    const uint32_t* indices = mesh->mIndices.get();
    for (uint32_t t = 0; t + 3 <= mesh->mIndexCount; t += 3) {
        if (!triangleInRange(*mesh, t))
            continue;
        const vect p0 = positionOf(*mesh, indices[t]);
        // Each face normal is made unit length, so a large face and a small one weigh the same at
        // a shared vertex.
        const vect face = (positionOf(*mesh, indices[t + 1]) - p0).cross(positionOf(*mesh, indices[t + 2]) - p0).getUnit();
        for (uint32_t k = 0; k < 3; ++k) {
            // The stride is 3 because the channel was just cleared with three components.
            float* n = normals + size_t(indices[t + k]) * 3;
            n[0] += face.x, n[1] += face.y, n[2] += face.z;
        }
    }
    for (uint32_t vertex = 0; vertex < mesh->mVertexCount; ++vertex) {
        float* n = normals + size_t(vertex) * 3;
        // For example, faces with normals (0,0,1) and (1,0,0) sum to (1,0,1), which normalises to
        // about (0.707,0,0.707).
        const vect unit = vect(n[0], n[1], n[2]).getUnit();
        n[0] = unit.x, n[1] = unit.y, n[2] = unit.z;
    }
    return true;
}

bool MeshEditor::sanitizeTangentSpace(const SmartReference<Mesh>& mesh)
{
    // Channel and the component of its unit axis.
    static const struct { unsigned channel, axis; } sFrames[] = {
        {Mesh::ATTRIB_TANGENT, 0}, {Mesh::ATTRIB_BITANGENT, 1}, {Mesh::ATTRIB_NORMAL, 2}};
    if (!mesh)
        return true;
    for (const auto& frame : sFrames) {
        float* values = mesh->mAttribs[frame.channel].get();
        const unsigned components = mesh->mAttribComponents[frame.channel];
        for (uint32_t vertex = 0; values && vertex < mesh->mVertexCount; ++vertex) {
            float* v = values + size_t(vertex) * components;
            bool anyNonZero = false;
            for (unsigned k = 0; k < components; ++k) {
                // 3.4028235e38f is the largest finite float, so this test catches both infinities
                // as well as that value itself.
                if (std::isnan(v[k]) || std::fabs(v[k]) >= 3.4028235e38f)
                    v[k] = 0.0f;
                anyNonZero = anyNonZero || v[k] != 0.0f;
            }
            // A channel too short to hold its axis stays zero.
            if (!anyNonZero && frame.axis < components)
                v[frame.axis] = 1.0f;
        }
    }
    return true;
}

SmartReference<Mesh> MeshEditor::gather(const Mesh& mesh, const uint32_t* vertices, uint32_t vertexCount,
                                        uint32_t indexCount, uint32_t wireframeIndexCount)
{
    MeshDesc desc;
    desc.indexCount = indexCount;
    desc.vertexCount = vertexCount;
    desc.wireframeIndexCount = wireframeIndexCount;
    SmartReference<Mesh> result(new (std::nothrow) Mesh(desc));
    // When an index list could not be had, the Mesh constructor leaves it empty with a count of 0,
    // so a count mismatch signals that memory ran out.
    if (!result || result->mIndexCount != indexCount || result->mWireframeIndexCount != wireframeIndexCount)
        return SmartReference<Mesh>();
    for (unsigned channel = 0; channel < Mesh::ATTRIB_COUNT; ++channel) {
        const unsigned components = mesh.mAttribComponents[channel];
        const float* from = mesh.mAttribs[channel].get();
        // An absent channel stays absent in the result.
        if (!from || vertexCount == 0)
            continue;
        // The component count stays the same, so one vertex's values copy over as a single run.
        float* to = result->allocAttrib(channel, uint8_t(components));
        if (!to)
            return SmartReference<Mesh>();
        for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
            std::copy_n(from + size_t(vertices[vertex]) * components, components, to + size_t(vertex) * components);
    }
    return result;
}

SmartReference<Mesh> MeshEditor::explode(const SmartReference<Mesh>& mesh)
{
    if (!mesh || !mesh->indicesInRange())
        return SmartReference<Mesh>();
    const uint32_t corners = mesh->mIndexCount;
    const uint32_t none = UINT32_MAX;
    std::vector<uint32_t> lastCorner;
    std::vector<uint32_t> segments;
    try {
        lastCorner.assign(mesh->mVertexCount, none);
        // Later corners overwrite earlier ones: a vertex used at corners 2 and 7 maps to 7.
        for (uint32_t corner = 0; corner < corners; ++corner)
            lastCorner[mesh->mIndices[corner]] = corner;
        for (uint32_t i = 0; i + 2 <= mesh->mWireframeIndexCount; i += 2) {
            const uint32_t a = mesh->mWireframeIndices[i], b = mesh->mWireframeIndices[i + 1];
            // Wireframe indices were never range-checked, so both ends are checked here; an end
            // that no triangle uses still holds none, and its segment is dropped.
            if (a < mesh->mVertexCount && b < mesh->mVertexCount && lastCorner[a] != none && lastCorner[b] != none)
                segments.insert(segments.end(), {lastCorner[a], lastCorner[b]});
        }
    } catch (const std::bad_alloc&) {
        return SmartReference<Mesh>();
    }
    // mIndices serves as the vertex list, so corner c's new vertex copies old vertex mIndices[c].
    SmartReference<Mesh> result = gather(*mesh, mesh->mIndices.get(), corners, corners, uint32_t(segments.size()));
    if (!result)
        return result;
    for (uint32_t corner = 0; corner < corners; ++corner)
        result->mIndices[corner] = corner;
    std::copy(segments.begin(), segments.end(), result->mWireframeIndices.get());
    return result;
}

SmartReference<Mesh> MeshEditor::weld(const SmartReference<Mesh>& mesh)
{
    if (!mesh || !mesh->indicesInRange() || !mesh->wireframeIndicesInRange())
        return SmartReference<Mesh>();
    size_t keySize = 0;
    for (unsigned channel = 0; channel < Mesh::ATTRIB_COUNT; ++channel)
        keySize += mesh->mAttribs[channel] ? mesh->mAttribComponents[channel] * sizeof(float) : 0;
    std::vector<uint32_t> newOfOld, firstOld;
    try {
        VertexKeyTable table(keySize);
        std::vector<uint8_t> key(keySize);
        newOfOld.resize(mesh->mVertexCount);
        for (uint32_t vertex = 0; vertex < mesh->mVertexCount; ++vertex) {
            uint8_t* at = key.data();
            for (unsigned channel = 0; channel < Mesh::ATTRIB_COUNT; ++channel) {
                const float* values = mesh->mAttribs[channel].get();
                const size_t components = mesh->mAttribComponents[channel];
                if (!values)
                    continue;
                std::memcpy(at, values + vertex * components, components * sizeof(float));
                at += components * sizeof(float);
            }
            newOfOld[vertex] = table.findOrAdd(key.data());
            // A number equal to the count seen so far marks a key that is new. For keys A, B, A
            // the numbers are 0, 1, 0, and firstOld becomes {0, 1}.
            if (newOfOld[vertex] == firstOld.size())
                firstOld.push_back(vertex);
        }
    } catch (const std::bad_alloc&) {
        return SmartReference<Mesh>();
    }
    SmartReference<Mesh> result =
        gather(*mesh, firstOld.data(), uint32_t(firstOld.size()), mesh->mIndexCount, mesh->mWireframeIndexCount);
    if (!result)
        return result;
    for (uint32_t i = 0; i < mesh->mIndexCount; ++i)
        result->mIndices[i] = newOfOld[mesh->mIndices[i]];
    for (uint32_t i = 0; i < mesh->mWireframeIndexCount; ++i)
        result->mWireframeIndices[i] = newOfOld[mesh->mWireframeIndices[i]];
    return result;
}

bool MeshEditor::rayIntersect(const SmartReference<Mesh>& mesh, const vect& origin, const vect& direction,
                              float& distance)
{
    distance = std::numeric_limits<float>::infinity();
    if (!mesh || !mesh->hasAttrib(Mesh::ATTRIB_POSITION, 3))
        return false;
    bool hit = false;
    const uint32_t* indices = mesh->mIndices.get();
    for (uint32_t t = 0; t + 3 <= mesh->mIndexCount; t += 3) {
        if (!triangleInRange(*mesh, t))
            continue;
        const vect p0 = positionOf(*mesh, indices[t]);
        const vect e1 = positionOf(*mesh, indices[t + 1]) - p0, e2 = positionOf(*mesh, indices[t + 2]) - p0;
        const vect n = e1.cross(e2).getUnit();
        const float facing = direction.dot(n);
        // The negated test also skips NaN from a degenerate triangle, as well as faces turned away
        // from or edge-on to the ray.
        if (!(facing < 0.0f))
            continue;
        // The ray parameter at which the ray meets the triangle's plane.
        const float along = -(origin - p0).dot(n) / facing;
        // Only hits ahead of the origin and nearer than the best so far are kept, which leaves the
        // nearest one at the end.
        if (!(along >= 0.0f && along < distance))
            continue;
        // Barycentric coordinates of the point in the triangle's plane.
        const vect q = origin + direction * along - p0;
        const float d00 = e1.dot(e1), d01 = e1.dot(e2), d11 = e2.dot(e2), dq0 = q.dot(e1), dq1 = q.dot(e2);
        const float denominator = d00 * d11 - d01 * d01;
        // b1 and b2 weight e1 and e2. A point q = 0.25 e1 + 0.25 e2 gives 0.25 for each, which
        // lies inside the triangle.
        const float b1 = (d11 * dq0 - d01 * dq1) / denominator, b2 = (d00 * dq1 - d01 * dq0) / denominator;
        if (b1 >= 0.0f && b2 >= 0.0f && b1 + b2 <= 1.0f) {
            distance = along;
            hit = true;
        }
    }
    return hit;
}

} // namespace vesk
