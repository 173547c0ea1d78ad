// Dither: a fragment is drawn where its opacity, quantised to layers,
// exceeds the threshold pattern tiled over the screen. The pattern is
// scaled to the view's sub-pixel grid and shifted by each sample's offset,
// and each opacity layer reads it at another place so that overlapping
// surfaces do not cover the same pixels.
#include "../common/fragment.h"

USE_TEXTURE2D(tDitherPattern);
uniform float uAlphaScale;
// Screen coordinates to pattern coordinates: scale in xy, offset in zw.
uniform float4 uAlphaDitherScaleBias;
// Layers of opacity, and the pattern shift per layer.
uniform float2 uLayerFloorScale;

void matTransparencyDither(inout MatFragment f)
{
    f.alpha = saturate(f.alpha * uAlphaScale);
    float layer = floor(f.alpha * uLayerFloorScale.x);
    float2 uv = f.screenCoord * uAlphaDitherScaleBias.xy + uAlphaDitherScaleBias.zw + layer * uLayerFloorScale.y;
    float threshold = tex2D(tDitherPattern, uv).r;
    if (layer / uLayerFloorScale.x <= threshold)
        discard;
    f.alpha = 1.0;
}
#define MAT_TRANSPARENCY matTransparencyDither
