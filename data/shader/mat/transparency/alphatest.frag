// Cutout: fragments less opaque than the threshold are not drawn.
#include "../common/fragment.h"

uniform float uAlphaScale;
uniform float uAlphaTestValue;

void matTransparencyAlphaTest(inout MatFragment f)
{
    f.alpha *= uAlphaScale;
    if (f.alpha < uAlphaTestValue)
        discard;
}
#define MAT_TRANSPARENCY matTransparencyAlphaTest
