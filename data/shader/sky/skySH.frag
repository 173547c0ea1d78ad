// The sky's diffuse light along the view ray: the sum of the nine
// spherical-harmonic terms, already scaled by the brightness.
#include "skyRay.h"

uniform float4 uSkyCoefficients[9];

BEGIN_PARAMS
OUTPUT_COLOR0(float4)
END_PARAMS
{
    float3 d = normalize(vSkyRay);
    float4 sum = uSkyCoefficients[0] + uSkyCoefficients[1] * d.y + uSkyCoefficients[2] * d.z +
                 uSkyCoefficients[3] * d.x + uSkyCoefficients[4] * (d.x * d.y) +
                 uSkyCoefficients[5] * (d.y * d.z) + uSkyCoefficients[6] * (3.0 * d.z * d.z - 1.0) +
                 uSkyCoefficients[7] * (d.x * d.z) + uSkyCoefficients[8] * (d.x * d.x - d.y * d.y);
    OUT_COLOR0 = float4(max(sum.rgb, float3(0.0, 0.0, 0.0)), 1.0);
}
