// The light of a direct-light pass, in world space: position (w 1) or the
// direction towards the light (w 0), colour times brightness, attenuation
// (-2a, 2a - 1, 1 / radius) and half the emitter's size.
#ifndef MAT_LIGHTS_H
#define MAT_LIGHTS_H

uniform float4 uDirectLightPosition;
uniform float3 uDirectLightColor;
uniform float3 uDirectLightAttenuation;
uniform float uDirectLightSize;

// The unit vector towards the light, and how much of it reaches the point:
// 1 - x (1 - 2a) - 2a x^2 with x the distance over the radius, which falls
// from 1 to 0 at the radius for any attenuation. Directional lights reach
// everywhere.
float3 directLightVector(float3 position, out float reach)
{
    float3 toLight = uDirectLightPosition.xyz - position * uDirectLightPosition.w;
    float x = saturate(length(toLight) * uDirectLightAttenuation.z * uDirectLightPosition.w);
    reach = saturate(1.0 + x * (uDirectLightAttenuation.y + x * uDirectLightAttenuation.x));
    return normalize(toLight);
}

#endif
