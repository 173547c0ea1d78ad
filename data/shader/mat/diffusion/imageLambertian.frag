// Lambertian sky light: the sky's diffuse encoding along the normal,
// darkened by the screen-space ambient occlusion (white when it is off).
#include "../common/fragment.h"
#include "../common/sky.h"

USE_TEXTURE2D(tOcclusion);

void matDiffusionImageLambertian(inout MatFragment f)
{
    f.diffuse += skyDiffuseLight(f.normal) * tex2D(tOcclusion, f.screenCoord).r;
}
#define MAT_DIFFUSION matDiffusionImageLambertian
