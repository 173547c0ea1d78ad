// The transforms of every pass, set by the merge subroutine. "Light space"
// is the frame a pass lights in: sky space for image light, world space for
// direct light, view space for the prepass, reflections and shadow maps.
#ifndef MAT_TRANSFORMS_H
#define MAT_TRANSFORMS_H

uniform float4x4 uModelLightMatrix;
uniform float4x4 uModelInverseTransposeLightMatrix;
uniform float4x4 uModelViewProjectionMatrix;
uniform float3 uLightSpaceCameraPosition;

#endif
