// Wireframe and selection highlight: one colour with its opacity.
#include "../common/fragment.h"

OUTPUT_COLOR0(float4)
uniform float4 uWireframeColor;

void matMergeWireframe(inout MatFragment f)
{
    OUT_COLOR0 = uWireframeColor;
}
#define MAT_MERGE matMergeWireframe
