// The primary anisotropic layer's direction inputs.
#ifndef MAT_ANISO_PRIMARY_H
#define MAT_ANISO_PRIMARY_H

#include "aniso.h"

// Packs the primary layer's uniforms into an AnisoDirection and passes it, with the direction map,
// to anisoDirection for a unit direction in the tangent plane.
USE_TEXTURE2D(tAnisoDirectionMap);
uniform float3 uAnisoDirectionMapScale;
uniform float3 uAnisoDirectionMapBias;
uniform float uAnisoDirectionMapSwizzle;
uniform float3 uAnisoDirectionConst;
uniform float uAnisoSpread;

float3 anisoPrimaryDirection(MatFragment f)
{
    // The arguments follow the struct's field order: scale, bias, swap, constant, spread.
    AnisoDirection a = AnisoDirection(uAnisoDirectionMapScale, uAnisoDirectionMapBias, uAnisoDirectionMapSwizzle,
                                      uAnisoDirectionConst, uAnisoSpread);
    return anisoDirection(f, tAnisoDirectionMap, a);
}

#endif
