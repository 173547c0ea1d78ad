/*
 * Texture descriptions, data texture loading and fallback choice that subroutines share; colorMap
 * starts from dataMap, so the two differ only in sRGB.
 */
#include "corvane/material/core/MaterialTextures.h"

#include <algorithm>

namespace vesk {

const char* const MaterialTextures::sWhite = "data/texture/white.tga";
const char* const MaterialTextures::sBlack = "data/texture/black.tga";
const char* const MaterialTextures::sBlackTransparent = "data/texture/blackTransparent.tga";
const char* const MaterialTextures::sFlatNormal = "data/texture/flatnormal.tga";
const char* const MaterialTextures::sRotationNoise = "data/texture/rotationNoise.tga";

cpr::TextureDesc MaterialTextures::colorMap()
{
    cpr::TextureDesc desc = dataMap();
    desc.sRGB = true;
    return desc;
}

cpr::TextureDesc MaterialTextures::dataMap()
{
    cpr::TextureDesc desc;
    // Only anisotropy is set; every other sampler and texture setting keeps the TextureDesc
    // default.
    desc.sampler.anisotropy = 4;
    return desc;
}

cpr::TextureDesc MaterialTextures::noise()
{
    cpr::TextureDesc desc;
    desc.sampler.minifyFilter = desc.sampler.magnifyFilter = cpr::FILTER_POINT;
    return desc;
}

SmartReference<TextureResource> MaterialTextures::loadData(const char* path, const cpr::TextureDesc& desc)
{
    // Flags 0: neither the mip making nor the file watching of sMapFlags.
    return TextureResource::create(path, desc, 0);
}

const cpr::Texture* MaterialTextures::choose(const SmartReference<TextureResource>& chosen,
                                             const SmartReference<TextureResource>& fallback)
{
    const SmartReference<TextureResource>& texture = chosen ? chosen : fallback;
    return texture ? &texture->getTexture() : nullptr;
}

void MaterialTextures::getSize(const SmartReference<TextureResource>& texture, unsigned& width, unsigned& height)
{
    // The bound of 1 also covers a loaded texture whose description reports 0, so a divisor is
    // never 0.
    width = texture ? std::max(1u, unsigned(texture->getTexture().getDesc().width)) : 1u;
    height = texture ? std::max(1u, unsigned(texture->getTexture().getDesc().height)) : 1u;
}

} // namespace vesk
