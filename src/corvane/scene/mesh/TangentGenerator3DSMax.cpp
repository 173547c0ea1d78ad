/*
 * Method 3's two overridable steps: each triangle adds one tangent and one bitangent to all three
 * of its corners, and finalize only brings each vertex's sums to unit length. The tangent comes
 * from the texture gradient, or from an edge divided by its change in u when the gradient has no
 * determinant. The bitangent is the face normal crossed with that tangent, flipped by the sign of
 * g.det.
 */
#include "corvane/scene/mesh/TangentGenerator3DSMax.h"

namespace vesk {

void TangentGenerator3DSMax::triangleTangent(const Triangle& triangle)
{
    const Gradients g = gradientsOf(triangle);
    const float detFlipped = g.du2 * g.dv1 - g.du1 * g.dv2;
    float tangent[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        // With a zero determinant the tangent is whichever edge changes in u, per unit of u; with
        // neither it stays zero. Example: e1 (2,0,0) with du1 1, dv1 0 and e2 (0,3,0) with du2 0,
        // dv2 1 give detFlipped -1 and a tangent of e1, (2,0,0).
        if (detFlipped != 0.0f)
            tangent[k] = (g.dv1 * g.e2[k] - g.dv2 * g.e1[k]) / detFlipped;
        else if (g.du1 != 0.0f)
            tangent[k] = g.e1[k] / g.du1;
        else if (g.du2 != 0.0f)
            tangent[k] = g.e2[k] / g.du2;
    }
    if (!finite(tangent))
        return;
    normalize(tangent);
    float edge[3], face[3], bitangent[3];
    for (int k = 0; k < 3; ++k)
        edge[k] = triangle.position[2][k] - triangle.position[1][k];
    // e1 crossed with the edge from corner 1 to corner 2 gives the face normal from the triangle's
    // winding alone, not from any vertex normal.
    cross(g.e1, edge, face);
    normalize(face);
    cross(face, tangent, bitangent);
    // A det of exactly 0 counts with the positives and flips.
    if (g.det >= 0.0f)
        for (float& value : bitangent)
            value = -value;
    // A vertex shared by several triangles sums all their contributions.
    for (int c = 0; c < 3; ++c) {
        add(triangle.tangent[c], tangent);
        add(triangle.bitangent[c], bitangent);
    }
}

// Unit vectors without projection; the fallbacks only where nothing was added.
void TangentGenerator3DSMax::finalize(SmartReference<Mesh> mesh)
{
    eachVertexFrame(*mesh, [](float* tangent, float* bitangent, const float* normal) {
        if (!normalize(tangent))
            perpendicular(normal, tangent);
        // Runs after the tangent is settled, so the fallback bitangent is always built from a unit
        // tangent.
        if (!normalize(bitangent))
            cross(tangent, normal, bitangent);
    });
}

} // namespace vesk
