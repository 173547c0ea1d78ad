// Anisotropic highlight of one light; the secondary layer's may shift
// along the direction. Compiled once per reflection slot.
#include "../common/aniso.h"

#ifdef SPECULAR_SECONDARY
#include "../common/anisoSecondary.h"

uniform float uAnisoSecondaryShift;

void matReflectionDirectAnisotropicSecondary(inout MatFragment f)
{
    f.specular += anisoDirect(f, anisoSecondaryDirection(f), uAnisoSecondarySpread, uAnisoSecondaryShift,
                              uAnisoSecondaryColor, uAnisoSecondaryFresnel, phongPower(uAnisoSecondaryGloss));
}
#define MAT_REFLECTION_SECONDARY matReflectionDirectAnisotropicSecondary
#else
#include "../common/anisoPrimary.h"

void matReflectionDirectAnisotropic(inout MatFragment f)
{
    f.specular += anisoDirect(f, anisoPrimaryDirection(f), uAnisoSpread, 0.0, f.reflectivity, f.fresnel,
                              phongPower(f.gloss));
}
#define MAT_REFLECTION matReflectionDirectAnisotropic
#endif
