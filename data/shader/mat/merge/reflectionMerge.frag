// Local reflection gathering. The first target gets the screen coordinates
// of the scene point the reflected view meets; the second a mask of
// 1 - the share the reflected colour takes, per channel (the surface's
// reflectivity rising towards its fresnel at grazing angles where a point
// was met, nothing where none was), with alpha 1 wherever a material drew.
// The renderer clears both to 0, so alpha tells pixels no material drew
// from pixels that found a hit; the image-light snippets multiply the sky
// reflection by the mask's red, and the reflection composite adds the
// scene's colour at the hit, weighted by 1 - mask.
#include "../common/fragment.h"
#include "../common/reflection.h"

OUTPUT_COLOR0(float4)
OUTPUT_COLOR1(float4)

void matMergeReflection(inout MatFragment f)
{
    float3 weight = f.reflectionHit.z * reflectionFresnel(f.reflectivity, f.fresnel, dot(f.normal, f.view));
    OUT_COLOR0 = float4(f.reflectionHit.xy, 0.0, 1.0);
    OUT_COLOR1 = float4(float3(1.0, 1.0, 1.0) - weight, 1.0);
}
#define MAT_MERGE matMergeReflection
