// Skin under one light: the subdermis colour spreads the light past the
// terminator on a softened normal, light shines through from behind by
// the translucency, fuzz lights the rim, and the shadow is blurred.
#include "../common/fragment.h"
#include "../common/lights.h"
#include "../common/shadow.h"
#include "../common/skin.h"

float matDiffusionSkinShadow(MatFragment f)
{
    return skinBlurred(tShadow, f.screenCoord);
}
#define MAT_SHADOW matDiffusionSkinShadow

void matDiffusionDirectSkin(inout MatFragment f)
{
    float reach;
    float3 toLight = directLightVector(f.position, reach);
    float3 light = uDirectLightColor * (reach * 0.31830987);
    float sharp = saturate(dot(f.normal, toLight));
    float wrapped = saturate((dot(skinSoftNormal(f), toLight) + uSubdermisScatter) / (1.0 + uSubdermisScatter));
    float3 sharpLight = float3(sharp, sharp, sharp);
    f.diffuse += light * lerp(sharpLight, float3(wrapped, wrapped, wrapped), skinSubdermis(f));
    float through = saturate((dot(-f.normal, toLight) + uTranslucencyScatter) / (1.0 + uTranslucencyScatter));
    f.diffuse += light * skinTranslucency(f) * through;
    f.specular += light * skinFuzz(f) * wrapped;
}
#define MAT_DIFFUSION matDiffusionDirectSkin
