// Depth of field, last pass at full size: each sprite layer normalised by
// its coverage, blended over the sharp image, which the blend keeps by the
// share in alpha. The far layer replaces only pixels that are themselves
// behind the focus plane, fading in over the first pixels of blur
// (uFarBlend: blur to radius in pixels, and the fade's rate), so it never
// spreads over sharp foreground; the near layer covers whatever its
// sprites reach. Where a layer has no coverage the sharp image stays. The
// half-size layers are read through a tent of four taps half a texel
// (uTexelSize) apart, which hides their cells.
#include "dofBlur.h"

USE_TEXTURE2D(tFar);
USE_TEXTURE2D(tNear);
USE_TEXTURE2D(tDepth);
uniform float3 uFocus;
uniform float2 uFarBlend;
uniform float2 uTexelSize;

float4 tent(sampler2D layer, float2 coord)
{
    float2 step = 0.5 * uTexelSize;
    return 0.25 * (tex2D(layer, coord + step) + tex2D(layer, coord - step) +
                   tex2D(layer, coord + float2(step.x, -step.y)) + tex2D(layer, coord + float2(-step.x, step.y)));
}

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    const float covered = 1.0 / 1024.0;
    float blur = dofBlur(tex2D(tDepth, vTexCoord).r, uFocus);
    float radius = uFarBlend.x * blur;

    float4 far = tent(tFar, vTexCoord);
    float farShare = far.a > covered ? 1.0 - exp2(uFarBlend.y * max(radius, 0.0)) : 0.0;
    float3 farColor = far.a > covered ? far.rgb / far.a : float3(0.0, 0.0, 0.0);

    float4 near = tent(tNear, vTexCoord);
    float nearRamp = blur > 0.0 ? 1.0 - exp2(uFarBlend.y * -radius) : 1.0;
    float nearShare = near.a > covered ? saturate(near.a) * nearRamp : 0.0;
    float3 nearColor = near.a > covered ? near.rgb / near.a : float3(0.0, 0.0, 0.0);

    float keep = (1.0 - nearShare) * (1.0 - farShare);
    OUT_COLOR0 = float4((1.0 - nearShare) * farShare * farColor + nearShare * nearColor, keep);
}
