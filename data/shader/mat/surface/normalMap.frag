// Surface: the shading normal from a normal map, in tangent space or in the
// object's frame. The stored texel becomes a vector by scale and bias. With
// tangents that are not baked in (uNormalMapOrthogonalize 1) tangent and
// bitangent are first made orthogonal to the normal. The parallax and
// detail snippets stand after this one and wrap its hook.
#include "../common/fragment.h"

USE_TEXTURE2D(tNormalMap);
// (1, 0, 0) tangent space, (0, 1, 0) object space.
uniform float3 uNormalMapObjectSpace;
uniform float3 uNormalMapScale;
uniform float3 uNormalMapBias;
uniform float uNormalMapOrthogonalize;

float3 normalMapSample(MatFragment f)
{
    return tex2D(tNormalMap, f.texCoord.xy).xyz * uNormalMapScale + uNormalMapBias;
}

void normalMapApply(inout MatFragment f, float3 n)
{
    float3 tangent = f.tangent - f.normal * (dot(f.tangent, f.normal) * uNormalMapOrthogonalize);
    float3 bitangent = f.bitangent - f.normal * (dot(f.bitangent, f.normal) * uNormalMapOrthogonalize);
    float3 inTangentSpace = tangent * n.x + bitangent * n.y + f.normal * n.z;
    float3 inObjectSpace = mul(uModelInverseTransposeLightMatrix, float4(n, 0.0)).xyz;
    f.normal = normalize(inTangentSpace * uNormalMapObjectSpace.x + inObjectSpace * uNormalMapObjectSpace.y);
}

void matSurfaceNormalMap(inout MatFragment f)
{
    normalMapApply(f, normalMapSample(f));
}
#define MAT_SURFACE matSurfaceNormalMap
