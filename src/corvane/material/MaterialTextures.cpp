/*
 * Builds the texture descriptions that subroutines share, loads data textures with no flags, and
 * picks a field's texture or its fallback.
 */
#include "corvane/material/MaterialTextures.h"

namespace vesk {

const char* const MaterialTextures::sWhite = "data/texture/white.tga";

cpr::TextureDesc MaterialTextures::colorMap()
{
    // The colour map is the data map plus sRGB, so both keep anisotropy 4.
    cpr::TextureDesc desc = dataMap();
    desc.sRGB = true;
    return desc;
}

cpr::TextureDesc MaterialTextures::dataMap()
{
    cpr::TextureDesc desc;
    desc.sampler.anisotropy = 4;
    return desc;
}

SmartReference<TextureResource> MaterialTextures::loadData(const char* path, const cpr::TextureDesc& desc)
{
    return TextureResource::create(path, desc, 0);
}

const cpr::Texture* MaterialTextures::choose(const SmartReference<TextureResource>& chosen,
                                             const SmartReference<TextureResource>& fallback)
{
    // The fallback is used whenever chosen is null, even if it is null too; the result is then a
    // null pointer.
    const SmartReference<TextureResource>& texture = chosen ? chosen : fallback;
    return texture ? &texture->getTexture() : nullptr;
}

} // namespace vesk
