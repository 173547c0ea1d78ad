// The secondary anisotropic layer's direction inputs and its own gloss,
// colour and fresnel.
#ifndef MAT_ANISO_SECONDARY_H
#define MAT_ANISO_SECONDARY_H

#include "aniso.h"

// Follows the primary layer's path with its own uniforms, which fill an AnisoDirection that
// anisoDirection turns into a unit direction in the tangent plane.
USE_TEXTURE2D(tAnisoSecondaryDirectionMap);
uniform float3 uAnisoSecondaryDirectionMapScale;
uniform float3 uAnisoSecondaryDirectionMapBias;
// A value of 1 swaps the map's x and y before the constant is added; fractions blend the two.
uniform float uAnisoSecondaryDirectionMapSwizzle;
uniform float3 uAnisoSecondaryDirectionConst;
uniform float uAnisoSecondarySpread;
uniform float uAnisoSecondaryGloss;
uniform float3 uAnisoSecondaryColor;
uniform float3 uAnisoSecondaryFresnel;

float3 anisoSecondaryDirection(MatFragment f)
{
    AnisoDirection a = AnisoDirection(uAnisoSecondaryDirectionMapScale, uAnisoSecondaryDirectionMapBias,
                                      uAnisoSecondaryDirectionMapSwizzle, uAnisoSecondaryDirectionConst,
                                      uAnisoSecondarySpread);
    return anisoDirection(f, tAnisoSecondaryDirectionMap, a);
}

#endif
