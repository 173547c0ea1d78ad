// Thin-film interference: the reflected light takes the colour of the
// interference spectrum at the film's thickness (in reference thicknesses,
// the spectrum texture's width), which shortens as the view tilts.
#include "../common/fragment.h"

uniform float uNewtonsRingsIntensity;
uniform float uNewtonsRingsThickness;
USE_TEXTURE2D(tNewtonsRingsInterference);

void matReflectionNewtonsRings(inout MatFragment f)
{
    float cosine = saturate(dot(f.normal, f.view));
    float path = uNewtonsRingsThickness * lerp(0.7, 1.0, cosine);
    float3 film = tex2D(tNewtonsRingsInterference, float2(path, 0.5)).rgb;
    f.specular *= lerp(float3(1.0, 1.0, 1.0), film * 2.0, uNewtonsRingsIntensity);
}
#define MAT_REFLECTION_SECONDARY matReflectionNewtonsRings
