// Cloth under the sky: the sky's diffuse light, and the fuzz of its fibres
// at the rim, which ambient occlusion darkens as far as uMicrofiberOcc says.
#include "../common/fragment.h"
#include "../common/fuzz.h"
#include "../common/sky.h"

USE_TEXTURE2D(tOcclusion);
USE_TEXTURE2D(tMicrofiberMap);
uniform float uMicrofiberScatter;
uniform float uMicrofiberOcc;
uniform float3 uMicrofiberColor;
uniform float uMaskWithGloss;

void matDiffusionImageMicrofiber(inout MatFragment f)
{
    float occlusion = tex2D(tOcclusion, f.screenCoord).r;
    float3 sky = skyDiffuseLight(f.normal);
    f.diffuse += sky * occlusion;
    float3 fuzz = tex2D(tMicrofiberMap, f.texCoord.xy).rgb * uMicrofiberColor * fuzzMask(f.gloss, uMaskWithGloss);
    f.specular += sky * fuzz * (fuzzRim(f.normal, f.view, uMicrofiberScatter) * lerp(1.0, occlusion, uMicrofiberOcc));
}
#define MAT_DIFFUSION matDiffusionImageMicrofiber
