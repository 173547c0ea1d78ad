// The reflection trace's block summary of the linear depth: each texel of
// the 16 x 16 target holds the nearest (red) and farthest (green) depth of
// a block of uBlockSize pixels. The block lies under the texel's own part
// of the screen, so the trace finds it where it looks; its pixel under the
// texel's centre is sample floor(size / 2) of the block, as the sample bias
// says. Background depth is negative, so a block holding any counts as
// nearest of all and is never skipped.
#include "../common/renderTargets.h"

USE_TEXTURE2D(tInput);
// Pixels per block.
uniform float2 uBlockSize;
// One pixel in texture coordinates (xy) and the offset from the block's
// centre pixel to its first (zw).
uniform float4 uSampleScaleBias;

#define REDUCED_DEPTH_SIZE 16.0

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float2 scale = uSampleScaleBias.xy;
    // Integer arithmetic in floats: the view's size times the texel centre.
    float2 viewSize = round(float2(1.0, 1.0) / scale);
    float2 centre = floor(IN_POSITION.xy * viewSize / REDUCED_DEPTH_SIZE);
    float2 first = (centre + 0.5) * scale + uSampleScaleBias.zw;
    int columns = int(uBlockSize.x + 0.5);
    int rows = int(uBlockSize.y + 0.5);
    float nearest = -RENDER_BACKGROUND_DEPTH;
    float farthest = RENDER_BACKGROUND_DEPTH;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            float depth = textureLod(tInput, first + float2(float(x), float(y)) * scale, 0.0).r;
            nearest = min(nearest, depth);
            farthest = max(farthest, depth);
        }
    }
    OUT_COLOR0 = float4(nearest, farthest, 0.0, 1.0);
}
