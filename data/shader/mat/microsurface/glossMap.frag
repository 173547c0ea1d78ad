// Gloss: one channel of a map, scaled (or inverted, for roughness maps:
// scale -g, bias 1). Seen edge-on, a surface looks smoother than it is;
// horizon smoothing lets gloss rise there.
#include "../common/fragment.h"

USE_TEXTURE2D(tGlossMap);
uniform float2 uGlossScaleBias;
uniform float4 uGlossSwizzle;
uniform float uGlossHorizonSmooth;

void matMicrosurfaceGlossMap(inout MatFragment f)
{
    float gloss = dot(tex2D(tGlossMap, f.texCoord.xy), uGlossSwizzle) * uGlossScaleBias.x + uGlossScaleBias.y;
    float edge = 1.0 - saturate(dot(f.normal, f.view));
    edge *= edge;
    f.gloss = saturate(gloss + (1.0 - gloss) * uGlossHorizonSmooth * edge * edge);
}
#define MAT_MICROSURFACE matMicrosurfaceGlossMap
