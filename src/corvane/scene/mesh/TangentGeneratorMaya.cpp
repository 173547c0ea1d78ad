#include "corvane/scene/mesh/TangentGeneratorMaya.h"

#include <cmath>

namespace vesk {

void TangentGeneratorMaya::triangleTangent(const Triangle& triangle)
{
    const Gradients g = gradientsOf(triangle);
    // Per axis k, the plane through the points (u, v, position k) has the
    // normal (a, b, det); the position's slope along u is -a / det.
    float tangent[3];
    for (int k = 0; k < 3; ++k) {
        const float a = g.dv1 * g.e2[k] - g.dv2 * g.e1[k];
        const float b = g.du2 * g.e1[k] - g.du1 * g.e2[k];
        const float length = std::sqrt(a * a + b * b + g.det * g.det);
        const float s = length != 0.0f ? 1.0f / length : 1.0f;
        const float divisor = s * g.det != 0.0f ? s * g.det : 1.0f;
        tangent[k] = -(s * a) / divisor;
    }
    if (!finite(tangent))
        return;
    for (int c = 0; c < 3; ++c) {
        const float* n = triangle.normal[c];
        const float nt = dot(n, tangent);
        float cornerTangent[3], cornerBitangent[3];
        for (int k = 0; k < 3; ++k)
            cornerTangent[k] = tangent[k] - nt * n[k];
        cross(n, cornerTangent, cornerBitangent);
        normalize(cornerBitangent);
        if (g.det < 0.0f)
            for (float& value : cornerBitangent)
                value = -value;
        normalize(cornerTangent);
        add(triangle.tangent[c], cornerTangent);
        add(triangle.bitangent[c], cornerBitangent);
    }
}

} // namespace vesk
