// Sky light: diffuse light times albedo, plus what the surface reflects and emits.
#include "../common/fragment.h"

OUTPUT_COLOR0(float4)

void matMergeImageLight(inout MatFragment f)
{
    OUT_COLOR0 = float4(f.diffuse * f.albedo + f.specular + f.emissive, f.alpha);
}
#define MAT_MERGE matMergeImageLight
