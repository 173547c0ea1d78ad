// Local reflection gathering. The first target gets the screen coordinates
// of the scene point the reflected view meets; the second a mask that is 1
// where none was met, with alpha 1 wherever a material drew. The renderer
// clears both to 0, so alpha tells pixels no material drew from pixels that
// found a hit; the image-light snippets multiply the sky reflection by the
// mask, and the reflection composite adds the scene's colour at the hit.
#include "../common/fragment.h"

OUTPUT_COLOR0(float4)
OUTPUT_COLOR1(float4)

void matMergeReflection(inout MatFragment f)
{
    float miss = 1.0 - f.reflectionHit.z;
    OUT_COLOR0 = float4(f.reflectionHit.xy, 0.0, 1.0);
    OUT_COLOR1 = float4(miss, miss, miss, 1.0);
}
#define MAT_MERGE matMergeReflection
