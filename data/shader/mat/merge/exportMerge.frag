// Export: the surface's own colour and opacity, unlit.
#include "../common/fragment.h"

OUTPUT_COLOR0(float4)

void matMergeExport(inout MatFragment f)
{
    OUT_COLOR0 = float4(f.albedo, f.alpha);
}
#define MAT_MERGE matMergeExport
