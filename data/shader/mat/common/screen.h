// Window position to 0..1 over the viewport, for the screen-space inputs
// (occlusion, shadow masks): (xy + bias) * scale, set by the merge subroutine.
#ifndef MAT_SCREEN_H
#define MAT_SCREEN_H

uniform float4 uScreenTexCoordScaleBias;

float2 screenTexCoord()
{
    return (IN_POSITION.xy + uScreenTexCoordScaleBias.zw) * uScreenTexCoordScaleBias.xy;
}

#endif
