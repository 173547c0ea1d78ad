// Adds the gathered local reflections to the scene, filtered over a small
// tent to soften the trace's steps; the depth guide keeps one surface's
// reflection off its neighbours across a depth edge, and background gets
// nothing.
#include "../common/depthGuide.h"

USE_TEXTURE2D(tBlurSource);
USE_TEXTURE2D(tDepthSource);
// One pixel in texture coordinates.
uniform float2 uSourceSize;

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float centre = textureLod(tDepthSource, vTexCoord, 0.0).r;
    float3 sum = float3(0.0, 0.0, 0.0);
    float weight = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float2 coord = vTexCoord + float2(float(x), float(y)) * uSourceSize;
            float w = depthGuideWeight(centre, textureLod(tDepthSource, coord, 0.0).r) *
                      float((2 - abs(x)) * (2 - abs(y)));
            sum += w * textureLod(tBlurSource, coord, 0.0).rgb;
            weight += w;
        }
    }
    float3 reflection = weight > 0.0 ? sum / weight : float3(0.0, 0.0, 0.0);
    OUT_COLOR0 = float4(reflection, 0.0);
}
