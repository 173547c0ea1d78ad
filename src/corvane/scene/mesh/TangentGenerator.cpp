/*
 * Builds per-vertex tangent and bitangent attributes for an indexed triangle mesh, and maps method
 * numbers to generator types and display names. create picks a generator by number. generate
 * checks that the mesh has positions, normals, first texture coordinates and in-range indices, and
 * calls clearAttrib on both frame attributes. It then hands each index triple to triangleTangent
 * as pointers into the per-vertex arrays, so each triangle adds its unit texture-space directions
 * to all three of its vertices. finalize then passes each vertex's sums through orthoNormalize,
 * and generateForImport reports any failure after the mesh check as std::bad_alloc.
 */
#include "corvane/scene/mesh/TangentGenerator.h"

#include "corvane/platform/core/vect.h"
#include "corvane/scene/mesh/TangentGenerator3DSMax.h"
#include "corvane/scene/mesh/TangentGeneratorMaya.h"
#include "corvane/scene/mesh/TangentGeneratorMikk.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vesk {

// Indexed by method number; sMakers below keeps the same order, so a name and its generator share
// an index.
const char* const TangentGenerator::sTangentSpaceNames[4] = {"Veskarin", "xNormal / Mikk", "Maya", "3D Studio Max"};

namespace {

// Allocates a generator of type T behind a plain function pointer, so sMakers can pick one by
// index; create hands the new object to a SmartReference.
template <typename T>
TangentGenerator* make()
{
    return new T();
}

// By method number.
TangentGenerator* (*const sMakers[4])() = {make<TangentGenerator>, make<TangentGeneratorMikk>,
                                           make<TangentGeneratorMaya>, make<TangentGenerator3DSMax>};

} // namespace

SmartReference<TangentGenerator> TangentGenerator::create(int method)
{
    const bool known = method >= 0 && method < 4;
    // Numbers outside 0 to 3 take the TANGENT_METHOD_BUILTIN maker instead of indexing past
    // sMakers.
    return SmartReference<TangentGenerator>(sMakers[known ? method : TANGENT_METHOD_BUILTIN]());
}

const char* TangentGenerator::getMethodName(int method)
{
    return method >= 0 && method < 4 ? sTangentSpaceNames[method] : nullptr;
}

bool TangentGenerator::isMethod(int method)
{
    // Accepts TANGENT_METHOD_FROM_FILE as well as every number that has a name, although create
    // has no maker for it.
    return method == TANGENT_METHOD_FROM_FILE || getMethodName(method) != nullptr;
}

SmartReference<Mesh> TangentGenerator::generateForImport(int method, const SmartReference<Mesh>& mesh)
{
    if (!canGenerate(mesh))
        return SmartReference<Mesh>();
    // Past the check, every method fails only for memory.
    const SmartReference<Mesh> framed = create(method)->generate(mesh);
    // An empty result after canGenerate passed becomes std::bad_alloc, while a mesh that fails the
    // check gives an empty reference without throwing, so callers can tell the two cases apart.
    if (!framed)
        throw std::bad_alloc();
    return framed;
}

bool TangentGenerator::canGenerate(const SmartReference<Mesh>& mesh)
{
    // generate reads every indexed vertex's attributes with no further bounds checks, so full
    // index triples and indicesInRange are needed here.
    return mesh && mesh->mVertexCount > 0 && mesh->hasAttrib(Mesh::ATTRIB_POSITION, 3) &&
           mesh->hasAttrib(Mesh::ATTRIB_NORMAL, 3) && mesh->hasAttrib(Mesh::ATTRIB_TEXCOORD0, 2) &&
           mesh->mIndexCount >= 3 && mesh->indicesInRange();
}

SmartReference<Mesh> TangentGenerator::generate(SmartReference<Mesh> mesh)
{
    if (!canGenerate(mesh))
        return SmartReference<Mesh>();
    // If either frame attribute cannot be set up, generate returns an empty reference, the same as
    // for a rejected mesh.
    if (!mesh->clearAttrib(Mesh::ATTRIB_TANGENT, 3) || !mesh->clearAttrib(Mesh::ATTRIB_BITANGENT, 3))
        return SmartReference<Mesh>();
    // The channel's base pointer plus the vertex times that channel's component count.
    auto corner = [&mesh](unsigned channel, uint32_t vertex) {
        return mesh->mAttribs[channel].get() + size_t(vertex) * mesh->mAttribComponents[channel];
    };
    // Steps by whole triples; one or two trailing indices that make no triangle are ignored.
    for (uint32_t first = 0; first + 3 <= mesh->mIndexCount; first += 3) {
        // Its fields point into the mesh arrays, so triangleTangent accumulates straight into
        // vertices shared with other triangles.
        Triangle triangle;
        for (int k = 0; k < 3; ++k) {
            const uint32_t vertex = mesh->mIndices[first + k];
            triangle.position[k] = corner(Mesh::ATTRIB_POSITION, vertex);
            triangle.normal[k] = corner(Mesh::ATTRIB_NORMAL, vertex);
            triangle.texCoord[k] = corner(Mesh::ATTRIB_TEXCOORD0, vertex);
            triangle.tangent[k] = corner(Mesh::ATTRIB_TANGENT, vertex);
            triangle.bitangent[k] = corner(Mesh::ATTRIB_BITANGENT, vertex);
        }
        triangleTangent(triangle);
    }
    finalize(mesh);
    return mesh;
}

TangentGenerator::Gradients TangentGenerator::gradientsOf(const Triangle& triangle)
{
    Gradients g;
    for (int k = 0; k < 3; ++k) {
        g.e1[k] = triangle.position[1][k] - triangle.position[0][k];
        g.e2[k] = triangle.position[2][k] - triangle.position[0][k];
    }
    g.du1 = triangle.texCoord[1][0] - triangle.texCoord[0][0];
    g.dv1 = triangle.texCoord[1][1] - triangle.texCoord[0][1];
    g.du2 = triangle.texCoord[2][0] - triangle.texCoord[0][0];
    g.dv2 = triangle.texCoord[2][1] - triangle.texCoord[0][1];
    // Twice the signed texture-space area; its sign flips for a mirrored mapping, which flips the
    // directions through r.
    g.det = g.du1 * g.dv2 - g.du2 * g.dv1;
    return g;
}

void TangentGenerator::triangleTangent(const Triangle& triangle)
{
    const Gradients g = gradientsOf(triangle);
    // For positions (0,0,0), (2,0,0), (0,3,0) and coordinates (0,0), (1,0), (0,1), det is 1 and
    // tangent (2,0,0) and bitangent (0,3,0) become (1,0,0) and (0,1,0). A zero det leaves the
    // combinations unscaled; a det so small that they overflow fails the finite check, and the
    // triangle adds nothing.
    const float r = g.det != 0.0f ? 1.0f / g.det : 1.0f;
    float tangent[3], bitangent[3];
    for (int k = 0; k < 3; ++k) {
        tangent[k] = r * (g.dv2 * g.e1[k] - g.dv1 * g.e2[k]);
        bitangent[k] = r * (g.du1 * g.e2[k] - g.du2 * g.e1[k]);
    }
    if (!finite(tangent) || !finite(bitangent))
        return;
    // Unit vectors, so that every triangle counts alike whatever its size.
    normalize(tangent);
    normalize(bitangent);
    for (int c = 0; c < 3; ++c) {
        add(triangle.tangent[c], tangent);
        add(triangle.bitangent[c], bitangent);
    }
}

void TangentGenerator::finalize(SmartReference<Mesh> mesh) { eachVertexFrame(*mesh, orthoNormalize); }

void TangentGenerator::eachVertexFrame(Mesh& mesh, void (*finish)(float* tangent, float* bitangent, const float* normal))
{
    // Tangents and bitangents use a stride of 3, the count generate gave them; normals use their
    // own component count.
    float* tangents = mesh.mAttribs[Mesh::ATTRIB_TANGENT].get();
    float* bitangents = mesh.mAttribs[Mesh::ATTRIB_BITANGENT].get();
    const float* normals = mesh.mAttribs[Mesh::ATTRIB_NORMAL].get();
    const unsigned normalComponents = mesh.mAttribComponents[Mesh::ATTRIB_NORMAL];
    for (size_t vertex = 0; vertex < mesh.mVertexCount; ++vertex)
        finish(tangents + vertex * 3, bitangents + vertex * 3, normals + vertex * normalComponents);
}

bool TangentGenerator::normalize(float* v)
{
    // On false, v is left unchanged: a non-finite or zero vector.
    if (!finite(v))
        return false;
    float lengthSquared = dot(v, v);
    if (!(lengthSquared > 0.0f))
        return false;
    // Components near the float limit overflow their squares: shrink first.
    if (std::isinf(lengthSquared)) {
        // For (3e20, 4e20, 0) the squares overflow; dividing by 4e20 gives (0.75, 1, 0), length
        // 1.25, result (0.6, 0.8, 0).
        const float largest = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
        for (int k = 0; k < 3; ++k)
            v[k] /= largest;
        lengthSquared = dot(v, v);
    }
    const float length = std::sqrt(lengthSquared);
    for (int k = 0; k < 3; ++k)
        v[k] /= length;
    return true;
}

void TangentGenerator::orthoNormalize(float* tangent, float* bitangent, const float* normal)
{
    // Subtracting this removes the whole normal component only for a unit normal; a tangent that
    // then vanishes, such as one parallel to the normal, is replaced by a perpendicular to the
    // normal.
    const float nt = dot(normal, tangent);
    for (int k = 0; k < 3; ++k)
        tangent[k] -= nt * normal[k];
    if (!normalize(tangent))
        perpendicular(normal, tangent);
    // The bitangent loses its parts along the finished tangent and the normal; if nothing is left,
    // it becomes normal × tangent.
    const float tb = dot(tangent, bitangent), nb = dot(normal, bitangent);
    for (int k = 0; k < 3; ++k)
        bitangent[k] = bitangent[k] - tb * tangent[k] - nb * normal[k];
    if (!normalize(bitangent))
        cross(normal, tangent, bitangent);
}

void TangentGenerator::perpendicular(const float* normal, float* out)
{
    const vect unit = vect(normal[0], normal[1], normal[2]).perpUnit();
    out[0] = unit.x, out[1] = unit.y, out[2] = unit.z;
}

bool TangentGenerator::finite(const float* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

void TangentGenerator::cross(const float* a, const float* b, float* out)
{
    // Computed into locals first, so out may be the same array as a or b.
    const float x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}

void TangentGenerator::add(float* to, const float* v)
{
    for (int k = 0; k < 3; ++k)
        to[k] += v[k];
}

} // namespace vesk
