/*
 * Replaces every value that is not finite in a mesh's channels, in an order each step relies on.
 * Positions go first, so triangles reaching a bad position are gone before normals are rebuilt
 * from faces. Normals come next, and their per-vertex marks tell the frame step which vertices
 * need a new frame. Colours and texture coordinates then take a fixed fill, and the tangent frame
 * comes last. markVertices finds the bad values, keepUnmarked compacts index lists around them,
 * and settle sums the replacements and reports them in one log line.
 */
#include "corvane/scene/mesh/FiniteMeshValues.h"

#include <cmath>
#include <string>
#include <vector>

#include "corvane/platform/core/Log.h"
#include "corvane/scene/mesh/MeshEditor.h"
#include "corvane/scene/mesh/TangentGenerator.h"

namespace vesk {

namespace {

// The vertices with a value of the channel that is not finite (marked 1),
// and how many such values there are; no marks when there are none.
uint64_t markVertices(const Mesh& mesh, unsigned channel, std::vector<uint8_t>& marks)
{
    // A channel without a list stops the loop at once, giving no marks and a count of 0.
    const float* values = mesh.mAttribs[channel].get();
    const unsigned components = mesh.mAttribComponents[channel];
    uint64_t count = 0;
    marks.clear();
    for (size_t vertex = 0; values && vertex < mesh.mVertexCount; ++vertex)
        for (unsigned k = 0; k < components; ++k)
            if (!std::isfinite(values[vertex * components + k])) {
                // Marks are sized only at the first bad value, so an empty vector means none; the
                // count is of values, not vertices, so a vertex with two bad components adds 2.
                if (marks.empty())
                    marks.assign(mesh.mVertexCount, 0);
                marks[vertex] = 1;
                ++count;
            }
    return count;
}

// Keeps the whole groups of `size` indices none of which names a marked
// vertex; the count of indices kept.
uint32_t keepUnmarked(uint32_t* list, uint32_t count, unsigned size, const std::vector<uint8_t>& marks)
{
    // Compacts in place, since kept never passes first; with marks {0,1,0} and size 3, the
    // triangles 0 1 2 and 0 2 0 keep only the second and return 3. A trailing group shorter than
    // size is not copied, and an index at or past marks.size() counts as unmarked.
    uint32_t kept = 0;
    for (uint32_t first = 0; first + size <= count; first += size) {
        bool keep = true;
        for (unsigned k = 0; k < size; ++k)
            keep = keep && (list[first + k] >= marks.size() || !marks[list[first + k]]);
        for (unsigned k = 0; keep && k < size; ++k)
            list[kept++] = list[first + k];
    }
    return kept;
}

} // namespace

uint64_t FiniteMeshValues::settle(NamedMesh& named)
{
    // An entry without a mesh has nothing to settle and nothing is told.
    if (!named.mesh)
        return 0;
    Mesh& mesh = *named.mesh;
    uint64_t trianglesLeftOut = named.trianglesLeftOut;
    // The normal marks are kept for settleFrame, which rebuilds the frame at each vertex whose
    // normal was made again.
    std::vector<uint8_t> normals;
    uint64_t replaced = settlePositions(mesh, trianglesLeftOut) + settleNormals(mesh, normals);
    replaced += settleFill(mesh, Mesh::ATTRIB_COLOR, 1.0f);
    for (unsigned set = Mesh::ATTRIB_TEXCOORD0; set <= Mesh::ATTRIB_TEXCOORD5; ++set)
        replaced += settleFill(mesh, set, 0.0f);
    replaced += settleFrame(named, normals);
    tell(named.name.c_str(), replaced, trianglesLeftOut);
    // Zeroed once told, so a later settle of the same entry does not report those triangles again.
    named.trianglesLeftOut = 0;
    return replaced;
}

void FiniteMeshValues::tell(const char* name, uint64_t replaced, uint64_t trianglesLeftOut)
{
    // 1 gives "1 triangle", 3 gives "3 triangles".
    const auto counted = [](uint64_t count, const char* one, const char* more) {
        return std::to_string(count) + (count == 1 ? one : more);
    };
    std::string said;
    if (replaced != 0)
        said = counted(replaced, " value that is not finite", " values that are not finite") + " replaced";
    if (trianglesLeftOut != 0)
        said += (said.empty() ? "" : ", ") + counted(trianglesLeftOut, " triangle", " triangles") +
                " at a position that is not finite left out";
    if (!said.empty())
        Log::error("mesh '%s': %s", name ? name : "", said.c_str());
}

uint64_t FiniteMeshValues::settlePositions(Mesh& mesh, uint64_t& trianglesLeftOut)
{
    std::vector<uint8_t> marks;
    const uint64_t count = markVertices(mesh, Mesh::ATTRIB_POSITION, marks);
    if (count == 0)
        return 0;
    float* positions = mesh.mAttribs[Mesh::ATTRIB_POSITION].get();
    const unsigned components = mesh.mAttribComponents[Mesh::ATTRIB_POSITION];
    // Every component of a marked vertex is zeroed, not only the bad one, so the vertex sits at
    // the origin.
    for (size_t vertex = 0; vertex < mesh.mVertexCount; ++vertex)
        for (unsigned k = 0; marks[vertex] && k < components; ++k)
            positions[vertex * components + k] = 0.0f;
    const uint32_t indices = mesh.mIndexCount;
    mesh.mIndexCount = keepUnmarked(mesh.mIndices.get(), mesh.mIndexCount, 3, marks);
    // Whole triangles by integer division: 9 indices before and 6 after add 3 - 2 = 1.
    trianglesLeftOut += indices / 3 - mesh.mIndexCount / 3;
    // Edges are pairs and drop the same way, but are not counted.
    mesh.mWireframeIndexCount = keepUnmarked(mesh.mWireframeIndices.get(), mesh.mWireframeIndexCount, 2, marks);
    return count;
}

// Each marked vertex gets the sum of the unit normals of the triangles
// around it, made unit length; one without a face that has a direction
// faces +Z.
uint64_t FiniteMeshValues::settleNormals(Mesh& mesh, std::vector<uint8_t>& marks)
{
    const uint64_t count = markVertices(mesh, Mesh::ATTRIB_NORMAL, marks);
    if (count == 0)
        return 0;
    float* normals = mesh.mAttribs[Mesh::ATTRIB_NORMAL].get();
    const unsigned components = mesh.mAttribComponents[Mesh::ATTRIB_NORMAL];
    std::vector<float> sums(3 * size_t(mesh.mVertexCount), 0.0f);
    const float* positions = mesh.mAttribs[Mesh::ATTRIB_POSITION].get();
    const uint32_t* indices = mesh.mIndices.get();
    // Positions are read with a stride of 3, so without a 3-component position channel no face is
    // summed and every marked normal falls to +Z.
    const bool placed = positions && mesh.mAttribComponents[Mesh::ATTRIB_POSITION] == 3;
    for (uint32_t t = 0; placed && t + 3 <= mesh.mIndexCount; t += 3) {
        const uint32_t* corner = indices + t;
        // Only triangles touching a marked vertex matter, since only those sums are read later; a
        // corner out of range skips the triangle instead of reading past the lists.
        if (corner[0] >= mesh.mVertexCount || corner[1] >= mesh.mVertexCount || corner[2] >= mesh.mVertexCount ||
            !(marks[corner[0]] || marks[corner[1]] || marks[corner[2]]))
            continue;
        const float* p[3] = {positions + 3 * size_t(corner[0]), positions + 3 * size_t(corner[1]),
                             positions + 3 * size_t(corner[2])};
        const float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        float face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        // Each face adds its unit normal, so a large triangle weighs the same as a small one; a
        // face of zero area adds nothing.
        if (!TangentGenerator::normalize(face))
            continue;
        for (unsigned k = 0; k < 3; ++k)
            for (unsigned c = 0; c < 3; ++c)
                sums[3 * size_t(corner[k]) + c] += face[c];
    }
    for (size_t vertex = 0; vertex < mesh.mVertexCount; ++vertex) {
        if (!marks[vertex])
            continue;
        float* sum = &sums[3 * vertex];
        if (!TangentGenerator::normalize(sum))
            sum[0] = 0.0f, sum[1] = 0.0f, sum[2] = 1.0f;
        for (unsigned k = 0; k < components; ++k)
            normals[vertex * components + k] = k < 3 ? sum[k] : 0.0f;
    }
    return count;
}

uint64_t FiniteMeshValues::settleFill(Mesh& mesh, unsigned channel, float fill)
{
    // Each bad component is replaced alone; a channel without a list replaces nothing.
    float* values = mesh.mAttribs[channel].get();
    const size_t count = values ? size_t(mesh.mVertexCount) * mesh.mAttribComponents[channel] : 0;
    uint64_t replaced = 0;
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) {
            values[i] = fill;
            ++replaced;
        }
    return replaced;
}

// A frame with a value that is not finite, or around a normal made again,
// is made again: by the tangent method that made it (whose mesh, a new one
// for some methods, becomes the named mesh), or, for the file's, the
// vertex's frame made perpendicular to its normal. Whatever is still not
// finite after that (a method that cannot run on the mesh) is made usable
// by MeshEditor::sanitizeTangentSpace.
uint64_t FiniteMeshValues::settleFrame(NamedMesh& named, const std::vector<uint8_t>& normalMarks)
{
    const SmartReference<Mesh>& mesh = named.mesh;
    std::vector<uint8_t> tangents, bitangents;
    const uint64_t count = markVertices(*mesh, Mesh::ATTRIB_TANGENT, tangents) +
                           markVertices(*mesh, Mesh::ATTRIB_BITANGENT, bitangents);
    const bool framed = mesh->hasAttrib(Mesh::ATTRIB_TANGENT, 3) && mesh->hasAttrib(Mesh::ATTRIB_BITANGENT, 3) &&
                        mesh->hasAttrib(Mesh::ATTRIB_NORMAL, 3);
    // Rebuilds only when tangents, bitangents and normals all have at least 3 components and
    // either a frame value was bad or some normal was made again.
    if (!framed || (count == 0 && normalMarks.empty()))
        return count;
    // A marks vector is empty when nothing in its channel was replaced, so its size is tested
    // before indexing.
    const auto marked = [](const std::vector<uint8_t>& marks, size_t vertex) {
        return !marks.empty() && marks[vertex];
    };
    if (named.tangentMethod != TangentGenerator::TANGENT_METHOD_FROM_FILE) {
        // When the method gives no mesh, the current one stays and its bad values are left to
        // sanitizeTangentSpace below.
        if (const SmartReference<Mesh> framedAgain = TangentGenerator::generateForImport(named.tangentMethod, mesh))
            named.mesh = framedAgain;
    } else {
        Mesh& m = *mesh;
        for (size_t vertex = 0; vertex < m.mVertexCount; ++vertex) {
            if (!marked(tangents, vertex) && !marked(bitangents, vertex) && !marked(normalMarks, vertex))
                continue;
            float* tangent = m.mAttribs[Mesh::ATTRIB_TANGENT].get() + 3 * vertex;
            float* bitangent = m.mAttribs[Mesh::ATTRIB_BITANGENT].get() + 3 * vertex;
            for (unsigned k = 0; k < 3; ++k) {
                // Bad components become 0 first, so orthoNormalize works from the finite parts of
                // the old frame and the settled normal.
                tangent[k] = std::isfinite(tangent[k]) ? tangent[k] : 0.0f;
                bitangent[k] = std::isfinite(bitangent[k]) ? bitangent[k] : 0.0f;
            }
            TangentGenerator::orthoNormalize(tangent, bitangent, m.mAttribs[Mesh::ATTRIB_NORMAL].get() + 3 * vertex);
        }
    }
    // Runs on named.mesh, which is the new mesh where the method made one.
    MeshEditor::sanitizeTangentSpace(named.mesh);
    // The count is of frame values found bad, which stays 0 when only a rebuilt normal caused the
    // new frame.
    return count;
}

} // namespace vesk
