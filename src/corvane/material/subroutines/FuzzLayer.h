#pragma once

#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

class MaterialSubroutine;

// The velvet-like sheen at grazing angles that cloth and skin share: its
// fields, in the panel order both classes show them.
struct FuzzLayer
{
    // Adds the fields; a new map sets Fuzz to 1 through the handler, which
    // receives userData.
    void addFields(MaterialSubroutine& subroutine, MatFieldTexture::Handler onNewMap, void* userData);

    SmartReference<TextureResource> mMap;
    // The strength of the colour.
    float mFuzz = 1.0f;
    float mColor[3] = {1.0f, 1.0f, 1.0f};
    float mScatter = 0.5f;
    float mOcclusion = 0.5f;
    bool mMaskWithGloss = false;
};

} // namespace vesk
