// The sky's diffuse light as nine spherical-harmonic terms (already scaled
// by the sky's brightness), evaluated in sky space.
#ifndef MAT_SKY_H
#define MAT_SKY_H

uniform float4 uDiffuseLightSphere[9];

float3 skyDiffuseLight(float3 d)
{
    float4 sum = uDiffuseLightSphere[0] + uDiffuseLightSphere[1] * d.y + uDiffuseLightSphere[2] * d.z +
                 uDiffuseLightSphere[3] * d.x + uDiffuseLightSphere[4] * (d.x * d.y) +
                 uDiffuseLightSphere[5] * (d.y * d.z) + uDiffuseLightSphere[6] * (3.0 * d.z * d.z - 1.0) +
                 uDiffuseLightSphere[7] * (d.x * d.z) + uDiffuseLightSphere[8] * (d.x * d.x - d.y * d.y);
    return max(sum.rgb, float3(0.0, 0.0, 0.0));
}

#endif
