#pragma once

#include "cpr/src/CubeTextureData.h"
#include "cpr/src/TextureData.h"
#include "cpr/src/TextureDesc.h"
#include "cpr/src/opengl/GLTexture.h"

namespace cpr {

// A 2D, 3D or cube image on the GPU with its sampler settings. Creating it
// again or destroying it first makes the device forget the texture units it
// was bound to. A frame buffer that refers to it must be destroyed or
// created again before it is.
class Texture
{
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A 2D or 3D texture with data per level. Releases the old texture
    // first; false, with a report, for an invalid description or data, or
    // when GL refuses.
    bool create(const TextureDesc& desc, const TextureData& data);
    // A cube texture with data per face and level, likewise.
    bool create(const TextureDesc& desc, const CubeTextureData& data);
    // For 2D and 3D, level0 is the data of level 0 and the other levels have
    // none (so a texture with more levels needs level0 null); every face of a
    // cube starts without data, whatever level0 is.
    bool create(const TextureDesc& desc, const void* level0);
    // Replaces and applies the sampler of a created texture; false, with a
    // report, when the texture is not created or the sampler is invalid.
    bool createSampler(const SamplerDesc& sampler);
    // Created; with report, says so when it is not.
    bool valid(bool report) const;

    const TextureDesc& getDesc() const { return mDesc; }
    const GLTexture& getDelegate() const { return mDelegate; }

private:
    // The steps both forms take first: release, then check the type and
    // validate the description.
    bool prepare(const TextureDesc& desc, bool cube, const char* typeMessage);
    // Copies the description, raises the pitches and makes the GL texture
    // from the first face (or all six of a cube).
    bool build(const TextureDesc& desc, CubeTextureData faces);
    void release();

    TextureDesc mDesc;
    GLTexture mDelegate;
};

} // namespace cpr
