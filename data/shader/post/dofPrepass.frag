// Depth of field, first pass at half size: each pixel gathers the 2 x 2
// full-size pixels under it, colour and blur. Pixels on the side of the
// focus plane with the strongest blur win (the nearer side on a tie), and
// only their colour is kept, so a sharp edge never leaks into a blurred
// layer beside it.
#include "dofBlur.h"

USE_TEXTURE2D(tInput);
USE_TEXTURE2D(tDepthInput);
uniform float3 uFocus;
uniform float2 uPixelSize;

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    int2 last = textureSize(tInput, 0) - int2(1, 1);
    int2 first = int2(floor(vTexCoord / uPixelSize - float2(0.5, 0.5)));
    float3 colors[4];
    float blurs[4];
    float strongest = 0.0;
    for (int i = 0; i < 4; ++i) {
        int2 texel = clamp(first + int2(i & 1, i >> 1), int2(0, 0), last);
        colors[i] = texelFetch(tInput, texel, 0).rgb;
        blurs[i] = dofBlur(texelFetch(tDepthInput, texel, 0).r, uFocus);
        if (abs(blurs[i]) > abs(strongest) || (abs(blurs[i]) == abs(strongest) && blurs[i] > strongest))
            strongest = blurs[i];
    }
    float3 color = float3(0.0, 0.0, 0.0);
    float blur = 0.0;
    float count = 0.0;
    for (int i = 0; i < 4; ++i) {
        if (sign(blurs[i]) == sign(strongest)) {
            color += colors[i];
            blur += blurs[i];
            count += 1.0;
        }
    }
    OUT_COLOR0 = float4(color, blur) / count;
}
