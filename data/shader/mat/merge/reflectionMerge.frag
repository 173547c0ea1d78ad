// Local reflection gathering: the view-space normal and gloss of the surface.
#include "../common/fragment.h"

OUTPUT_COLOR0(float4)

void matMergeReflection(inout MatFragment f)
{
    OUT_COLOR0 = float4(f.normal * 0.5 + 0.5, f.gloss);
}
#define MAT_MERGE matMergeReflection
