// Blinn-Phong highlight of one light. Compiled once per reflection slot.
#include "../common/phong.h"

#ifdef SPECULAR_SECONDARY
void matReflectionDirectPhongSecondary(inout MatFragment f)
{
    f.specular += phongDirect(f, uPhongSecondaryIntensity, uPhongSecondaryFresnel, phongPower(uPhongSecondaryGloss));
}
#define MAT_REFLECTION_SECONDARY matReflectionDirectPhongSecondary
#else
void matReflectionDirectPhong(inout MatFragment f)
{
    f.specular += phongDirect(f, f.reflectivity, f.fresnel, phongPower(f.gloss));
}
#define MAT_REFLECTION matReflectionDirectPhong
#endif
