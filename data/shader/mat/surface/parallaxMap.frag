// Parallax: the texture coordinates move along the view by the height under
// them, relative to the depth centre, so that relief seems to stand out;
// then the normal map snippet before this one runs at the moved place. A
// few refinements follow the height as the coordinates move.
#include "../common/fragment.h"

USE_TEXTURE2D(tParallaxHeightMap);
// Depth, and 1 - depth centre: a height equal to the centre stays put.
uniform float2 uParallaxDepthOffset;
uniform float4 uParallaxSwizzle;

void matSurfaceParallax(inout MatFragment f)
{
    float3 view = float3(dot(f.view, f.tangent), dot(f.view, f.bitangent), dot(f.view, f.normal));
    // Grazing views would shift without bound.
    float2 shift = view.xy / max(view.z, 0.25) * uParallaxDepthOffset.x;
    float2 start = f.texCoord.xy;
    float2 uv = start;
    for (int i = 0; i < 3; ++i) {
        float height = dot(tex2D(tParallaxHeightMap, uv), uParallaxSwizzle) - 1.0 + uParallaxDepthOffset.y;
        uv = start + shift * height;
    }
    f.texCoord.xy = uv;
    matSurfaceNormalMap(f);
}
#undef MAT_SURFACE
#define MAT_SURFACE matSurfaceParallax
