// Black-body glow: the heat map spreads the temperature between the
// minimum and the maximum (uEmissiveHeatRange x, y); the colour comes from
// the spectrum ramp over mireds (u = 1e6 / kelvin / 1000, as matdata makes
// it) and the brightness grows with the fourth power of the temperature,
// reaching uEmissiveHeatRange.z at 2000 K.
#include "../common/fragment.h"

USE_TEXTURE2D(tEmissiveHeatSpectrum);
USE_TEXTURE2D(tEmissiveHeatMap);
uniform float3 uEmissiveHeatRange;

void matEmissiveHeat(inout MatFragment f)
{
    float heat = tex2D(tEmissiveHeatMap, f.texCoord.xy).r;
    float kelvin = max(lerp(uEmissiveHeatRange.x, uEmissiveHeatRange.y, heat), 1.0);
    float3 color = tex2D(tEmissiveHeatSpectrum, float2(1000.0 / kelvin, 0.5)).rgb;
    // Past 16000 K the glow stops growing: at the largest intensity
    // (uEmissiveHeatRange.z at 255) it would otherwise overflow the 16-bit
    // lighting targets (8^4 x 255 x 0.04 is below 65504).
    float relative = min(kelvin, 16000.0) / 2000.0;
    relative *= relative;
    f.emissive += color * (relative * relative * uEmissiveHeatRange.z * 0.04);
}
#define MAT_EMISSIVE matEmissiveHeat
