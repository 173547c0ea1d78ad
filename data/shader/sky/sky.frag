// The sky's background cube along the view ray.
#include "skyRay.h"

USE_TEXTURECUBE(tSkyTexture);
uniform float uSkyBrightness;

BEGIN_PARAMS
OUTPUT_COLOR0(float4)
END_PARAMS
{
    OUT_COLOR0 = float4(texCUBE(tSkyTexture, normalize(vSkyRay)).rgb * uSkyBrightness, 1.0);
}
