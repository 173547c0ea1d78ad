// Mirror sky reflection: the cube along the reflected view. Compiled once
// per reflection slot.
#include "../common/mirror.h"

#ifdef SPECULAR_SECONDARY
uniform float uMirrorSecondaryHorizonFade;
uniform float uMirrorSecondaryBrightness;

void matReflectionImageMirrorSecondary(inout MatFragment f)
{
    f.specular += mirrorImage(f, uMirrorSecondaryIntensity, uMirrorSecondaryFresnel, uMirrorSecondaryHorizonFade,
                              uMirrorSecondaryBrightness);
}
#define MAT_REFLECTION_SECONDARY matReflectionImageMirrorSecondary
#else
uniform float uMirrorHorizonFade;
uniform float uMirrorBrightness;

void matReflectionImageMirror(inout MatFragment f)
{
    f.specular += mirrorImage(f, f.reflectivity, f.fresnel, uMirrorHorizonFade, uMirrorBrightness);
}
#define MAT_REFLECTION matReflectionImageMirror
#endif
