// Lambertian direct light: the light's colour over pi times the cosine of
// its angle to the normal, as far as it reaches.
#include "../common/fragment.h"
#include "../common/lights.h"

uniform float3 uLambert;

void matDiffusionDirectLambertian(inout MatFragment f)
{
    float reach;
    float3 toLight = directLightVector(f.position, reach);
    f.diffuse += uLambert * (saturate(dot(f.normal, toLight)) * reach);
}
#define MAT_DIFFUSION matDiffusionDirectLambertian
