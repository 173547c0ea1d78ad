// Detail normal: a tiled normal map of fine detail, in either texture
// coordinate set, whose slopes add to those of the normal map snippet
// before this one where the weight map allows.
#include "../common/fragment.h"

USE_TEXTURE2D(tDetailNormalMap);
USE_TEXTURE2D(tDetailWeightMap);
// Tiling in xy, offset in zw.
uniform float4 uDetailTiling;
uniform float uDetailWeight;
uniform float4 uDetailWeightSwizzle;
uniform float uDetailUseSecondaryUV;
uniform float3 uDetailNormalMapScale;
uniform float3 uDetailNormalMapBias;

void matSurfaceDetail(inout MatFragment f)
{
    float3 n = normalMapSample(f);
    float2 uv = lerp(f.texCoord.xy, f.texCoord.zw, uDetailUseSecondaryUV) * uDetailTiling.xy + uDetailTiling.zw;
    float3 detail = tex2D(tDetailNormalMap, uv).xyz * uDetailNormalMapScale + uDetailNormalMapBias;
    float weight = saturate(uDetailWeight * dot(tex2D(tDetailWeightMap, f.texCoord.xy), uDetailWeightSwizzle));
    float3 tilted = float3(n.xy * detail.z + detail.xy * n.z, n.z * detail.z);
    normalMapApply(f, lerp(n, tilted, weight));
}
#undef MAT_SURFACE
#define MAT_SURFACE matSurfaceDetail
