#pragma once

#include <cstdint>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"
#include "cpr/src/TextureDesc.h"

namespace vesk {

// What subroutines share about textures: the data textures they load
// themselves, the descriptions of their texture fields, and the choice
// between a field's texture and its fallback.
class MaterialTextures
{
public:
    // Our data textures (made by tools/matdata).
    static const char* const sWhite;
    static const char* const sBlack;
    static const char* const sBlackTransparent;
    // The tangent-space normal (0, 0, 1), with the height 1 in alpha.
    static const char* const sFlatNormal;
    // Random rotations (cos, sin) in red and green, sampled point by point.
    static const char* const sRotationNoise;

    // Texture fields make mipmaps for one-level images and watch the file.
    static constexpr uint32_t sMapFlags = TextureResource::FLAG_MAKE_MIPS | TextureResource::FLAG_WATCH_FILE;
    // Maps whose single level is meant as it is (displacement) only watch.
    static constexpr uint32_t sWatchFlags = TextureResource::FLAG_WATCH_FILE;

    // sRGB, anisotropy 4: colours a person chose.
    static cpr::TextureDesc colorMap();
    // Anisotropy 4: values that are not colours.
    static cpr::TextureDesc dataMap();
    // Point sampling: noise whose texels must not blend.
    static cpr::TextureDesc noise();

    // A data texture with flags 0. One that fails to load is null: binding
    // it binds none, and where its size divides it counts as 1 x 1.
    static SmartReference<TextureResource> loadData(const char* path, const cpr::TextureDesc& desc);
    // The field's texture, else the fallback; null when both are missing.
    static const cpr::Texture* choose(const SmartReference<TextureResource>& chosen,
                                      const SmartReference<TextureResource>& fallback);
    // The texture's width and height, 1 x 1 for a missing one, so that
    // what divides by them stays finite.
    static void getSize(const SmartReference<TextureResource>& texture, unsigned& width, unsigned& height);
};

} // namespace vesk
