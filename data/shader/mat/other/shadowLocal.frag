// Contact refinement of a light's shadow, multiplied into its mask over the
// far side of the light's frustum hull. From each pixel inside the frustum
// a short ray marches towards the light through the linear depth; where it
// passes just behind a surface, the pixel is in that surface's shadow. It
// darkens the contact lines (an object standing on another) that the
// shadow map's resolution and bias leave lit.
#include "../common/renderTargets.h"

USE_TEXTURE2D(tDepth);
USE_TEXTURE2D(tNormal);
uniform float4 uUnproject;
uniform float4 uLightPosition;
uniform float4x4 uProjectionMatrix;
uniform float4x4 uShadowMatrix;

#define CONTACT_STEPS 12
// The ray's length, the thickness a surface is given behind its depth and
// how far above the pixel's own plane an occluder must stand, as parts of
// the view depth.
#define CONTACT_LENGTH 0.05
#define CONTACT_THICKNESS 0.03
#define CONTACT_RISE 0.002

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
    float4 lightClip = mul(uShadowMatrix, float4(position, 1.0));
    if (lightClip.w <= 0.0 || any(greaterThan(abs(lightClip.xyz), float3(lightClip.w, lightClip.w, lightClip.w))))
        discard;
    float3 toLight = uLightPosition.xyz - position * uLightPosition.w;
    float lightDistance = uLightPosition.w > 0.0 ? length(toLight) : 1e30;
    toLight = normalize(toLight);
    float3 normal = viewNormalFromTarget(tex2D(tNormal, screen).rg);
    // Turned away from the light, the surface gets no direct light anyway.
    if (dot(normal, toLight) <= 0.0)
        discard;

    float rayLength = min(CONTACT_LENGTH * linearDepth, lightDistance);
    // Interleaved gradient noise staggers the steps from pixel to pixel.
    float jitter = fract(52.9829189 * fract(dot(IN_POSITION.xy, float2(0.06711056, 0.00583715))));
    float visible = 1.0;
    for (int i = 0; i < CONTACT_STEPS; ++i) {
        float along = (float(i) + jitter) / float(CONTACT_STEPS);
        float3 point = position + toLight * (along * rayLength);
        float4 clip = mul(uProjectionMatrix, float4(point, 1.0));
        float2 at = clip.xy / clip.w * 0.5 + 0.5;
        if (clip.w <= 0.0 || any(lessThan(at, float2(0.0, 0.0))) || any(greaterThan(at, float2(1.0, 1.0))))
            break;
        // The centre of the texel read, where its depth was taken.
        float2 depthSize = float2(textureSize(tDepth, 0));
        at = (floor(at * depthSize) + 0.5) / depthSize;
        float surface = tex2D(tDepth, at).r;
        if (isBackgroundDepth(surface))
            continue;
        // The pixel's own surface, seen a pixel away at another depth,
        // lies in its plane; an occluder stands above it.
        float3 occluder = viewPositionFromDepth(at * 2.0 - 1.0, uUnproject, surface);
        float behind = -point.z - surface;
        if (dot(occluder - position, normal) > CONTACT_RISE * linearDepth && behind > 0.0 &&
            behind < CONTACT_THICKNESS * surface) {
            // Occluders farther along the ray shade less.
            visible = along;
            break;
        }
    }
    OUT_COLOR0 = float4(visible, visible, visible, 1.0);
}
