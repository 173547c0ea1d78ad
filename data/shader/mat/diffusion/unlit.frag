// Unlit: the albedo shows as it is.
#include "../common/fragment.h"

void matDiffusionUnlit(inout MatFragment f)
{
    f.diffuse = float3(1.0, 1.0, 1.0);
}
#define MAT_DIFFUSION matDiffusionUnlit
