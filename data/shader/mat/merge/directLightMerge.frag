// One light, drawn additively: its diffuse and reflected light, darkened by
// the light's screen-space shadow mask (white without shadow).
#include "../common/fragment.h"

OUTPUT_COLOR0(float4)
USE_TEXTURE2D(tShadow);

void matMergeDirectLight(inout MatFragment f)
{
    float shadow = tex2D(tShadow, f.screenCoord).r;
    OUT_COLOR0 = float4((f.diffuse * f.albedo + f.specular) * shadow, f.alpha);
}
#define MAT_MERGE matMergeDirectLight
