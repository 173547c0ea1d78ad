// Additive transparency: the light pass writes the diffuse light weighted
// by uBlendAlpha.x and the reflected and emitted light by uBlendAlpha.y;
// the blend state adds them to what is behind, tinted.
#include "../common/fragment.h"

uniform float2 uBlendAlpha;

void matTransparencyBlend(inout MatFragment f)
{
    f.lightWeights = uBlendAlpha;
}
#define MAT_TRANSPARENCY matTransparencyBlend
