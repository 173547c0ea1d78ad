// Height displacement: the domain stage moves each new vertex along its
// normal by height x scale + bias (uDisplacementScaleBias). Untessellated
// materials are not displaced.
#ifdef VESK_TESSELLATION
USE_TEXTURE2D(tDisplacementHeightMap);
uniform float2 uDisplacementScaleBias;

float3 matDisplacementHeight(float3 position, float3 normal, float2 uv)
{
    float height = tex2Dlod(tDisplacementHeightMap, float4(uv, 0.0, 0.0)).r;
    return position + normal * (height * uDisplacementScaleBias.x + uDisplacementScaleBias.y);
}
#define MAT_DISPLACEMENT matDisplacementHeight
#endif
