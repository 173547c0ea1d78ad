// Mirror glint of one light: the sharpest lobe the gloss scale has.
// Compiled once per reflection slot.
#include "../common/mirror.h"
#include "../common/phong.h"

#ifdef SPECULAR_SECONDARY
void matReflectionDirectMirrorSecondary(inout MatFragment f)
{
    f.specular += phongDirect(f, uMirrorSecondaryIntensity, uMirrorSecondaryFresnel, phongPower(1.0));
}
#define MAT_REFLECTION_SECONDARY matReflectionDirectMirrorSecondary
#else
void matReflectionDirectMirror(inout MatFragment f)
{
    f.specular += phongDirect(f, f.reflectivity, f.fresnel, phongPower(1.0));
}
#define MAT_REFLECTION matReflectionDirectMirror
#endif
