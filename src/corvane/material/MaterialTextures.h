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

    // Texture fields make mipmaps for one-level images and watch the file.
    static constexpr uint32_t sMapFlags = TextureResource::FLAG_MAKE_MIPS | TextureResource::FLAG_WATCH_FILE;

    // sRGB, anisotropy 4: colours a person chose.
    static cpr::TextureDesc colorMap();
    // Anisotropy 4: values that are not colours.
    static cpr::TextureDesc dataMap();

    // A data texture with flags 0. One that fails to load is null: binding
    // it binds none, and where its size divides it counts as 1 x 1.
    static SmartReference<TextureResource> loadData(const char* path, const cpr::TextureDesc& desc);
    // The field's texture, else the fallback; null when both are missing.
    static const cpr::Texture* choose(const SmartReference<TextureResource>& chosen,
                                      const SmartReference<TextureResource>& fallback);
};

} // namespace vesk
