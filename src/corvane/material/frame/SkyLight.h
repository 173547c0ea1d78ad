#pragma once

#include "corvane/material/frame/SphereEncoding.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

// What materials read of an image-based sky during the image-light pass.
// The scene's sky resource derives from it and keeps these members current;
// the material system never changes them.
class SkyLight : public Resource
{
public:
    // Scales all image light.
    float mBrightness = 1.0f;
    // World to sky space.
    matrix mLightMatrix;
    // The sky's lighting convolved for diffuse surfaces.
    SphereEncoding mDiffuseEncoding;
    // The reflection cube with three samplers: the default one with a full
    // mip chain; anisotropy 4, LOD bias -1, at most LOD 4; anisotropy 6, at
    // most LOD 16.
    SmartReference<TextureResource> mReflectionTexture;
    SmartReference<TextureResource> mReflectionTextureMirror;
    SmartReference<TextureResource> mReflectionTextureAniso;
};

} // namespace vesk
