// Baked occlusion. With AMBIENT_OCCLUSION (the image-light pass) an
// occlusion map channel, in either texture set, and a vertex colour channel
// darken the sky's diffuse light; in every lit pass a cavity map darkens
// diffuse (x, y) and reflected (z, w) light, each strength blending towards
// no darkening.
#include "../common/fragment.h"

USE_TEXTURE2D(tCavityTexture);
uniform float4 uCavityStrength;
uniform float4 uCavitySwizzle;

#ifdef AMBIENT_OCCLUSION
USE_TEXTURE2D(tAmbientOcclusionTexture);
uniform float2 uAmbientOcclusionStrength;
uniform float uAmbientOcclusionUseSecondaryUV;
uniform float4 uAmbientOcclusionSwizzle;
uniform float4 uAmbientOcclusionVertexSwizzle;
// 1 without a vertex channel: the vertex term is then 1.
uniform float uAmbientOcclusionVertexEnable;
#endif

void matOcclusionMap(inout MatFragment f)
{
#ifdef AMBIENT_OCCLUSION
    float2 uv = lerp(f.texCoord.xy, f.texCoord.zw, uAmbientOcclusionUseSecondaryUV);
    float mapped = dot(tex2D(tAmbientOcclusionTexture, uv), uAmbientOcclusionSwizzle);
    float vertex = dot(f.vertexColor, uAmbientOcclusionVertexSwizzle) + uAmbientOcclusionVertexEnable;
    f.diffuse *= (mapped * vertex) * uAmbientOcclusionStrength.x + uAmbientOcclusionStrength.y;
#endif
    float cavity = dot(tex2D(tCavityTexture, f.texCoord.xy), uCavitySwizzle);
    f.diffuse *= cavity * uCavityStrength.x + uCavityStrength.y;
    f.specular *= cavity * uCavityStrength.z + uCavityStrength.w;
}
#define MAT_OCCLUSION matOcclusionMap
