// Screen-space ambient occlusion: the factor (1 unoccluded) by which the
// image-light pass scales each pixel's sky light. SAMPLE_COUNT taps of a
// spiral kernel, turned per pixel by the tiled rotation noise, offset the
// pixel's view position across the view; each tap's scene point occludes
// by how far it rises above the surface, fading with distance beyond the
// kernel's reach. A tap that lands back on the centre pixel says nothing
// (the vector to it is rounding noise), so it counts as open, and a kernel
// that spans less than a pixel or two on screen fades to open: its taps
// cannot tell the surface from its neighbours.
#include "../common/renderTargets.h"

USE_TEXTURE2D(tDepth);
USE_TEXTURE2D(tNormal);
USE_TEXTURE2D(tNoise);
// View-space offsets of the taps in xy, up to the occlusion size.
uniform float4 uKernel[SAMPLE_COUNT];
// Texture coordinates to view xy per unit of view z (renderTargets.h).
uniform float4 uUnproject;
// Screen texture coordinates to noise coordinates: scale xy, bias zw in
// noise texels.
uniform float4 uNoiseScaleBias;
uniform float uStrength;

#define OCCLUSION_PI 3.14159265
// Surfaces this close to the tangent plane (cosine) do not occlude, so a
// flat surface stays open.
#define OCCLUSION_ANGLE_BIAS 0.1

float2 coordOfViewPosition(float3 position)
{
    return (position.xy / position.z - uUnproject.zw) / uUnproject.xy;
}

BEGIN_PARAMS
INPUT0(float2, vTexCoord)
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float2 depthSize = float2(textureSize(tDepth, 0));
    float2 centrePixel = floor(vTexCoord * depthSize);
    float2 centre = (centrePixel + 0.5) / depthSize;
    float depth = textureLod(tDepth, centre, 0.0).r;
    if (isBackgroundDepth(depth)) {
        OUT_COLOR0 = float4(1.0, 1.0, 1.0, 1.0);
        return;
    }
    float3 position = viewPositionFromDepth(centre, uUnproject, depth);
    float3 normal = viewNormalFromTarget(textureLod(tNormal, vTexCoord, 0.0).rg);
    float angle = tex2D(tNoise, vTexCoord * uNoiseScaleBias.xy + uNoiseScaleBias.zw / float2(textureSize(tNoise, 0))).r *
                  2.0 * OCCLUSION_PI;
    float2 turn = float2(cos(angle), sin(angle));
    float reach = length(uKernel[SAMPLE_COUNT - 1].xy);
    float2 reachPixels = reach / (depth * abs(uUnproject.xy)) * depthSize;
    float coverage = saturate(min(reachPixels.x, reachPixels.y) - 1.0);
    float occluded = 0.0;
    for (int i = 0; i < SAMPLE_COUNT; ++i) {
        float2 k = uKernel[i].xy;
        float2 offset = float2(k.x * turn.x - k.y * turn.y, k.x * turn.y + k.y * turn.x);
        // The depth read is a pixel centre's: so is the position made of it,
        // else a surface seen at a grazing angle would seem to rise.
        float2 pixel = floor(coordOfViewPosition(position + float3(offset, 0.0)) * depthSize);
        if (pixel == centrePixel)
            continue;
        float2 coord = (pixel + 0.5) / depthSize;
        float sampleDepth = textureLod(tDepth, coord, 0.0).r;
        if (isBackgroundDepth(sampleDepth))
            continue;
        float3 towards = viewPositionFromDepth(coord, uUnproject, sampleDepth) - position;
        float distance = length(towards);
        float rise = dot(normal, towards) / max(distance, 1e-6);
        float fade = saturate(2.0 - distance / max(reach, 1e-6));
        occluded += max(0.0, rise - OCCLUSION_ANGLE_BIAS) * fade;
    }
    // Half the taps at most can meet an occluder (those on the open side
    // of the surface), so the sum counts double.
    float open = saturate(1.0 - 2.0 * uStrength * coverage * occluded / float(SAMPLE_COUNT));
    OUT_COLOR0 = float4(open, open, open, 1.0);
}
