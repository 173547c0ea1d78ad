// What the renderer's targets hold, for its own full-screen and light-volume
// stages:
// - linear depth (the prepass's second target, one float) is the distance
//   along the view axis, -z of view space, positive in front of the eye; the
//   prepass clears it to the renderer's background depth, which marks
//   background (given as RENDER_BACKGROUND_DEPTH to the stages that need
//   the value itself);
// - the normal target holds the view normal's x and y, z towards the eye;
// - the shadow map holds the distance along the light's axis;
// - a "uUnproject" value (scale xy, bias zw) turns a coordinate c into the
//   view position's x and y per unit of view z: multiplied by view z, that
//   is by minus the stored depth. The occlusion pass's takes texture
//   coordinates (0..1), the mask passes' device coordinates (-1..1).
#ifndef MAT_RENDER_TARGETS_H
#define MAT_RENDER_TARGETS_H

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

// A light volume's pixel, from the clip position interpolated over the
// volume and a mask pass's "uUnproject": its coordinate on the screen
// targets, the linear depth there and the view position rebuilt from it.
// False on background, where no light falls.
bool viewPositionAtVolume(sampler2D depth, float4 clipPosition, float4 unproject, out float2 screen,
                          out float linearDepth, out float3 position)
{
    float2 device = clipPosition.xy / clipPosition.w;
    screen = device * 0.5 + 0.5;
    linearDepth = tex2D(depth, screen).r;
    position = viewPositionFromDepth(device, unproject, linearDepth);
    return !isBackgroundDepth(linearDepth);
}

float3 viewNormalFromTarget(float2 stored)
{
    return float3(stored, sqrt(max(0.0, 1.0 - dot(stored, stored))));
}

#endif
