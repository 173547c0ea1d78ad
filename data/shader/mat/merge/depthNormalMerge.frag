// Prepass: the view-space normal (x, y) and the linear depth.
#include "../common/fragment.h"

OUTPUT_COLOR0(float4)
OUTPUT_COLOR1(float4)

void matMergeDepthNormal(inout MatFragment f)
{
    OUT_COLOR0 = float4(f.normal.xy, 0.0, 1.0);
    OUT_COLOR1 = float4(-f.position.z, 0.0, 0.0, 1.0);
}
#define MAT_MERGE matMergeDepthNormal
