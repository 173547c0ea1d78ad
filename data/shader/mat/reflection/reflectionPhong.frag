// Glossy local reflections: the reflected view traced through the screen,
// its first step jittered by tiled noise so that banding turns to grain.
#include "../common/raytrace.h"

USE_TEXTURE2D(tScreenNoise);
// Screen coordinates to noise coordinates: scale xy, bias zw in noise
// texels.
uniform float4 uScreenNoiseScaleBias;

void matReflectionTracePhong(inout MatFragment f)
{
    float jitter = tex2D(tScreenNoise, f.screenCoord * uScreenNoiseScaleBias.xy +
                                           uScreenNoiseScaleBias.zw / float2(textureSize(tScreenNoise, 0))).r;
    f.reflectionHit = raytraceScene(f.position, reflect(-f.view, f.normal), jitter);
}
#define MAT_REFLECTION matReflectionTracePhong
