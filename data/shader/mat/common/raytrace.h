// Screen-space tracing of the reflection pass, in view space: the ray
// marches in growing steps, is projected onto the screen, and hits where it
// passes just behind the prepass depth. The reduced depth (nearest and
// farthest of a tile) lets it skip tiles it passes in front of.
#ifndef MAT_RAYTRACE_H
#define MAT_RAYTRACE_H

#include "fragment.h"

USE_TEXTURE2D(tScreenDepth);
USE_TEXTURE2D(tScreenDepthLow);
uniform float4x4 uRaytraceProjectionMatrix;
// Width, height and their inverses.
uniform float4 uScreenColorSize;

// (screen xy, 1) of the first scene point the ray meets, (0, 0, 0) when it
// leaves the screen or runs out of steps. jitter (0..1) offsets the first
// step against banding.
float3 raytraceScene(float3 origin, float3 direction, float jitter)
{
    float step = max(0.01, -origin.z * 0.04);
    float t = step * (0.5 + jitter);
    for (int i = 0; i < 48; ++i) {
        float3 p = origin + direction * t;
        float4 clip = mul(uRaytraceProjectionMatrix, float4(p, 1.0));
        if (clip.w <= 0.0)
            break;
        float2 uv = clip.xy / clip.w * 0.5 + 0.5;
        if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0)
            break;
        uv = (floor(uv * uScreenColorSize.xy) + 0.5) * uScreenColorSize.zw;
        float depth = -p.z;
        if (depth >= textureLod(tScreenDepthLow, uv, 0.0).r) {
            float scene = textureLod(tScreenDepth, uv, 0.0).r;
            if (depth > scene && depth < scene + step * 2.0)
                return float3(uv, 1.0);
        }
        t += step;
        step *= 1.08;
    }
    return float3(0.0, 0.0, 0.0);
}

#endif
