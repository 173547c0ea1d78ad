// Softens the local reflection mask for the image-light pass, which scales
// its sky reflection by the red channel. Pixels that no reflective material
// drew (alpha 0) count as 1, the mask's meaning of "nothing in front of the
// sky"; the depth guide keeps the filter on one surface.
#include "../common/depthGuide.h"

USE_TEXTURE2D(tBlurSource);
USE_TEXTURE2D(tDepthSource);
// One pixel in texture coordinates.
uniform float2 uSourceSize;

// A 3 x 3 grid of taps two pixels apart: five pixels across at the cost
// of nine taps.
#define MASK_BLUR_STEP 2.0

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float centre = textureLod(tDepthSource, vTexCoord, 0.0).r;
    float sum = 0.0;
    float weight = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float2 coord = vTexCoord + float2(float(x), float(y)) * MASK_BLUR_STEP * uSourceSize;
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
