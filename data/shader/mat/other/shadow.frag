// One face of a light's screen mask, drawn over the far side of the face's
// frustum hull. The mask target has no depth, so each pixel tests itself:
// its view position, rebuilt from the linear depth, must lie inside the
// light's frustum, else the mask keeps its clear value. Inside, the mask is
// the light's visibility: the shadow map test (SHADOWS), softened into the
// penumbra of an emitter of the light's size (AREA_SHADOWS), times the
// gel's colour and the spot's vignette.
#include "../common/renderTargets.h"

USE_TEXTURE2D(tDepth);
USE_TEXTURE2D(tShadowMap);
USE_TEXTURE2D(tRotationNoise);
USE_TEXTURE2D(tGel);
uniform float4x4 uShadowMatrix;
uniform float4x4 uShadowTextureMatrix;
uniform float4 uUnproject;
uniform float uLightSize;
uniform float3 uVignette;
uniform float4 uRotationNoiseScaleBias;
uniform float4 uGelTile;
uniform float2 uShadowMapSize;

// Twelve taps spread evenly over the unit disc (a golden-angle spiral), turned per pixel by the
// rotation noise so that their pattern does not repeat.
#define SHADOW_TAPS 12
const float2 sShadowTaps[SHADOW_TAPS] = float2[SHADOW_TAPS](
    float2(0.2041, 0.0), float2(-0.2607, 0.2388), float2(0.0399, -0.4547), float2(0.3286, 0.4286),
    float2(-0.6030, -0.1067), float2(0.5712, -0.3634), float2(-0.1911, 0.7107), float2(-0.3644, -0.7016),
    float2(0.7906, 0.2887), float2(-0.8224, 0.3395), float2(0.3965, -0.8472), float2(0.2930, 0.9341));
// The filter of a point emitter, in shadow map texels.
#define SHADOW_SHARP_RADIUS 1.5
// The widest filter and blocker search, in shadow map coordinates.
#define SHADOW_MAX_RADIUS 0.04
// A directional light has no distance to the emitter: its size reads as
// the tangent of the emitter's half angle times this.
#define SHADOW_DIRECTIONAL_SPREAD 0.05
// The depth bias: this part of the depth plus this many texels.
#define SHADOW_DEPTH_BIAS 0.002
#define SHADOW_TEXEL_BIAS 1.5

BEGIN_PARAMS
INPUT0(float4, vClipPosition)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float2 screen;
    float linearDepth;
    float3 position;
    if (!viewPositionAtVolume(tDepth, vClipPosition, uUnproject, screen, linearDepth, position))
        discard;
    float4 mapped = mul(uShadowTextureMatrix, float4(position, 1.0));
    if (mapped.w <= 0.0)
        discard;
    float3 coord = mapped.xyz / mapped.w;
    if (any(lessThan(coord, float3(0.0, 0.0, 0.0))) || any(greaterThan(coord, float3(1.0, 1.0, 1.0))))
        discard;

    float3 light = tex2D(tGel, coord.xy * uGelTile.xy + uGelTile.zw).rgb;
    float edge = min(length(coord.xy * 2.0 - 1.0), 1.0);
    float edge2 = edge * edge;
    light *= saturate((1.0 - uVignette.x * edge2 + uVignette.y * edge2 * edge2) * uVignette.z);

#ifdef SHADOWS
    float depth = -mul(uShadowMatrix, float4(position, 1.0)).z;
    // Map coordinates per world unit across the light's axis, at this depth.
    float3 across = normalize(float3(uShadowMatrix[0][0], uShadowMatrix[1][0], uShadowMatrix[2][0]));
    float probe = max(depth * 0.01, 1e-4);
    float4 beside = mul(uShadowTextureMatrix, float4(position + across * probe, 1.0));
    float mapPerWorld = length(beside.xy / beside.w - coord.xy) / probe;
    float texel = 1.0 / uShadowMapSize.x;
    float receiver = depth - SHADOW_DEPTH_BIAS * depth - SHADOW_TEXEL_BIAS * texel / max(mapPerWorld, 1e-12);

    float2 turn = tex2D(tRotationNoise, screen * uRotationNoiseScaleBias.xy +
                                            uRotationNoiseScaleBias.zw / float2(textureSize(tRotationNoise, 0))).rg * 2.0 - 1.0;
    float2x2 rotation = float2x2(turn.x, turn.y, -turn.y, turn.x);
    // An orthographic projection keeps w at 1 everywhere.
    bool orthographic = uShadowTextureMatrix[0][3] == 0.0 && uShadowTextureMatrix[1][3] == 0.0 &&
                        uShadowTextureMatrix[2][3] == 0.0;
    float radius = SHADOW_SHARP_RADIUS * texel;
#ifdef AREA_SHADOWS
    // The blockers' mean depth over the part of the map the emitter can
    // see past; the penumbra widens with the gap between them and this
    // point.
    float spread = uLightSize * SHADOW_DIRECTIONAL_SPREAD;
    float search = orthographic ? spread * depth : 9.0 * uLightSize;
    float searchRadius = clamp(search * mapPerWorld, texel, SHADOW_MAX_RADIUS);
    float blockerSum = 0.0;
    float blockerCount = 0.0;
    for (int i = 0; i < SHADOW_TAPS; ++i) {
        float blocker = tex2D(tShadowMap, coord.xy + mul(rotation, sShadowTaps[i]) * searchRadius).r;
        if (blocker < receiver) {
            blockerSum += blocker;
            blockerCount += 1.0;
        }
    }
    if (blockerCount > 0.0) {
        float blocker = blockerSum / blockerCount;
        float penumbra = orthographic ? spread * (depth - blocker) : uLightSize * (depth - blocker) / max(blocker, 1e-6);
        radius = clamp(penumbra * mapPerWorld, radius, SHADOW_MAX_RADIUS);
    }
#endif
    float lit = 0.0;
    for (int i = 0; i < SHADOW_TAPS; ++i)
        lit += step(receiver, tex2D(tShadowMap, coord.xy + mul(rotation, sShadowTaps[i]) * radius).r);
    light *= lit / float(SHADOW_TAPS);
#endif
    OUT_COLOR0 = float4(light, 1.0);
}
