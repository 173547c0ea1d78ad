// Skin under the sky: the subdermis colour takes its light from a softened
// normal, the sky behind shines through by the translucency, fuzz lights
// the rim, and the ambient occlusion is blurred.
#include "../common/fragment.h"
#include "../common/sky.h"
#include "../common/skin.h"

USE_TEXTURE2D(tOcclusion);

void matDiffusionImageSkin(inout MatFragment f)
{
    float occlusion = skinBlurred(tOcclusion, f.screenCoord);
    float3 sharp = skyDiffuseLight(f.normal);
    float3 soft = skyDiffuseLight(skinSoftNormal(f));
    f.diffuse += lerp(sharp, soft, skinSubdermis(f) * saturate(uSubdermisScatter)) * occlusion;
    f.diffuse += skyDiffuseLight(-f.normal) * skinTranslucency(f) * uTranslucencyScatter;
    f.specular += sharp * skinFuzz(f) * lerp(1.0, occlusion, uFresnelOcc);
}
#define MAT_DIFFUSION matDiffusionImageSkin
