// The vertex stage of every material pass. It reads the scene's mesh
// vertex: position, colour, then tangent, bitangent and normal stored as
// unsigned normalised values (c * 0.5 + 0.5), then the texture coordinates.
#include "common/interpolants.h"
#include "common/transforms.h"

BEGIN_PARAMS
INPUT0(float3, aPosition)
INPUT1(float4, aColor)
INPUT2(float3, aTangent)
INPUT3(float3, aBitangent)
INPUT4(float3, aNormal)
INPUT5(float4, aTexCoord)
END_PARAMS
{
    float4 position = float4(aPosition, 1.0);
    vPosition = mul(uModelLightMatrix, position).xyz;
    vNormal = mul(uModelInverseTransposeLightMatrix, float4(aNormal * 2.0 - 1.0, 0.0)).xyz;
    vTangent = mul(uModelLightMatrix, float4(aTangent * 2.0 - 1.0, 0.0)).xyz;
    vBitangent = mul(uModelLightMatrix, float4(aBitangent * 2.0 - 1.0, 0.0)).xyz;
    vTexCoord = aTexCoord;
    vColor = aColor;
    OUT_POSITION = mul(uModelViewProjectionMatrix, position);
}
