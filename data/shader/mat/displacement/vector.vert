// Vector displacement: the domain stage moves each new vertex by the map's
// vector times scale plus bias, in object space or, with
// uDisplacementTangentSpace 1, along tangent, bitangent and normal.
// Untessellated materials are not displaced.
#ifdef VESK_TESSELLATION
USE_TEXTURE2D(tDisplacementVectorMap);
uniform float3 uDisplacementScale;
uniform float3 uDisplacementBias;
uniform float uDisplacementTangentSpace;

float3 matDisplacementVector(float3 position, float3 tangent, float3 bitangent, float3 normal, float2 uv)
{
    float3 v = tex2Dlod(tDisplacementVectorMap, float4(uv, 0.0, 0.0)).xyz * uDisplacementScale + uDisplacementBias;
    float3 inTangentSpace = tangent * v.x + bitangent * v.y + normal * v.z;
    return position + lerp(v, inTangentSpace, uDisplacementTangentSpace);
}
#define MAT_DISPLACEMENT matDisplacementVector
#endif
