#pragma once

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/scene/mesh/Mesh.h"

namespace vesk {

// Fills a mesh's tangent and bitangent channels by one of four methods. This
// base is the system's own method: per-triangle texture gradients summed at
// the corners, then made orthonormal against each vertex normal. Subclasses
// replace the per-triangle step, the per-vertex step or the whole generation.
class TangentGenerator : public SmartReferenceObject
{
public:
    enum
    {
        TANGENT_METHOD_FROM_FILE = -1,
        TANGENT_METHOD_BUILTIN = 0,
        TANGENT_METHOD_MIKK = 1,
        TANGENT_METHOD_MAYA = 2,
        TANGENT_METHOD_3DSMAX = 3,
    };

    // Pointers into the channels of one triangle's corners: positions,
    // normals and texture coordinates read, tangents and bitangents added to.
    struct Triangle
    {
        const float* position[3];
        const float* normal[3];
        const float* texCoord[3];
        float* tangent[3];
        float* bitangent[3];
    };

    static const char* const sTangentSpaceNames[4];

    // Methods 1 to 3 by number; any other number gives method 0.
    static SmartReference<TangentGenerator> create(int method);
    // The display name of methods 0 to 3, null for any other number.
    static const char* getMethodName(int method);
    // Whether a mesh may hold the number as its method: one of the four, or
    // TANGENT_METHOD_FROM_FILE.
    static bool isMethod(int method);
    // The frame a model reader gives a mesh it made: the mesh with its frame
    // by the method, or null when it lacks what every method reads (a group
    // whose every face was dropped). Memory that runs out throws
    // std::bad_alloc, for the reader of the whole file to catch: a mesh
    // dropped for it would leave the model without a word.
    static SmartReference<Mesh> generateForImport(int method, const SmartReference<Mesh>& mesh);

    ~TangentGenerator() override = default;

    // The mesh with its tangent frame (this mesh, changed in place, or a new
    // one), or null when it lacks positions, normals, texture coordinates of
    // set 0 or triangles, or a triangle names a vertex beyond the last
    // (canGenerate), and when memory runs out.
    virtual SmartReference<Mesh> generate(SmartReference<Mesh> mesh);
    virtual void triangleTangent(const Triangle& triangle);
    virtual void finalize(SmartReference<Mesh> mesh);

    // v scaled to unit length and true, or false with v unchanged when its
    // squared length is not above 0 or a component is not finite.
    static bool normalize(float* v);
    // The tangent made perpendicular to the normal and the bitangent to both,
    // each unit length, with fallbacks where nothing is left.
    static void orthoNormalize(float* tangent, float* bitangent, const float* normal);
    // A unit vector perpendicular to the normal.
    static void perpendicular(const float* normal, float* out);

protected:
    // Whether the mesh has what every method reads.
    static bool canGenerate(const SmartReference<Mesh>& mesh);
    // Whether every component is finite: a triangle whose texture area is too
    // small to divide by gives an infinite or NaN direction and adds nothing.
    static bool finite(const float* v);
    static void cross(const float* a, const float* b, float* out);
    static float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    static void add(float* to, const float* v);
    // The edges and texture differences of a triangle from its corner 0.
    struct Gradients
    {
        float e1[3], e2[3];
        float du1, dv1, du2, dv2, det;
    };
    static Gradients gradientsOf(const Triangle& triangle);
    // Calls finish with each vertex's tangent, bitangent and normal.
    static void eachVertexFrame(Mesh& mesh, void (*finish)(float* tangent, float* bitangent, const float* normal));
};

} // namespace vesk
