// What the renderer's targets hold, for its own full-screen and light-volume
// stages:
// - linear depth (the prepass's second target, one float) is the distance
//   along the view axis, -z of view space, positive in front of the eye; the
//   prepass clears it to RENDER_BACKGROUND_DEPTH, which marks background;
// - the normal target holds the view normal's x and y, z towards the eye;
// - the shadow map holds the distance along the light's axis;
// - a "uUnproject" value (scale xy, bias zw) turns a coordinate c into the
//   view position's x and y per unit of view z: multiplied by view z, that
//   is by minus the stored depth. The occlusion pass's takes texture
//   coordinates (0..1), the mask passes' device coordinates (-1..1).
#ifndef MAT_RENDER_TARGETS_H
#define MAT_RENDER_TARGETS_H

#define RENDER_BACKGROUND_DEPTH -1.0e12

// Background holds the clear value, far below any surface's depth.
bool isBackgroundDepth(float linearDepth)
{
    return linearDepth < 0.0;
}

float3 viewPositionFromDepth(float2 coord, float4 unproject, float linearDepth)
{
    float viewZ = -linearDepth;
    return float3((coord * unproject.xy + unproject.zw) * viewZ, viewZ);
}

float3 viewNormalFromTarget(float2 stored)
{
    return float3(stored, sqrt(max(0.0, 1.0 - dot(stored, stored))));
}

#endif
