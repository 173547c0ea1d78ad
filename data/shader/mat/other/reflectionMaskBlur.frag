// Softens the local reflection mask for the image-light pass, which scales
// its sky reflection by the red channel. Pixels that no reflective material
// drew (alpha 0) count as 1, the mask's meaning of "nothing in front of the
// sky"; the depth guide keeps the filter on one surface.
#include "../common/depthGuide.h"

USE_TEXTURE2D(tBlurSource);
USE_TEXTURE2D(tDepthSource);
// One pixel in texture coordinates.
uniform float2 uSourceSize;

#define MASK_BLUR_RADIUS 2

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float centre = textureLod(tDepthSource, vTexCoord, 0.0).r;
    float sum = 0.0;
    float weight = 0.0;
    for (int y = -MASK_BLUR_RADIUS; y <= MASK_BLUR_RADIUS; ++y) {
        for (int x = -MASK_BLUR_RADIUS; x <= MASK_BLUR_RADIUS; ++x) {
            float2 coord = vTexCoord + float2(float(x), float(y)) * uSourceSize;
            float w = depthGuideWeight(centre, textureLod(tDepthSource, coord, 0.0).r);
            float4 mask = textureLod(tBlurSource, coord, 0.0);
            sum += w * lerp(1.0, mask.r, mask.a);
            weight += w;
        }
    }
    // Background has no neighbours on its surface: its mask stays whole.
    float blurred = weight > 0.0 ? sum / weight : 1.0;
    OUT_COLOR0 = float4(blurred, blurred, blurred, 1.0);
}
