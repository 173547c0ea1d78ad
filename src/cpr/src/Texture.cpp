/*
 * Creates a GPU texture from a description and initial data, and replaces its sampler. Each create
 * form releases the old texture and validates first; build then copies the description, raises
 * every face's pitches, has the GL delegate make the texture and sampler, and tells DriverGate. 2D
 * and 3D data travel as face 0 of a cube set, so one path serves every type.
 */
#include "cpr/src/Texture.h"

#include "cpr/src/DriverGate.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/Render.h"

namespace cpr {

Texture::~Texture()
{
    release();
}

bool Texture::create(const TextureDesc& desc, const TextureData& data)
{
    if (!prepare(desc, false, "expected TextureDesc with format other than TEXTURE_CUBE"))
        return false;
    if (!data.valid(desc.mipLevels, true)) {
        CPR_REPORT("create", "invalid TextureData");
        return false;
    }
    // Only face 0 carries 2D or 3D data; the other faces stay empty.
    CubeTextureData faces;
    faces.faces[0] = data;
    return build(desc, faces);
}

bool Texture::create(const TextureDesc& desc, const CubeTextureData& data)
{
    if (!prepare(desc, true, "expected TextureDesc with format TEXTURE_CUBE"))
        return false;
    if (!data.valid(desc.mipLevels, true)) {
        CPR_REPORT("create", "invalid CubeTextureData");
        return false;
    }
    return build(desc, data);
}

bool Texture::create(const TextureDesc& desc, const void* level0)
{
    if (desc.type == TEXTURE_CUBE)
        return create(desc, CubeTextureData());
    TextureData data;
    data.levels[0] = level0;
    return create(desc, data);
}

bool Texture::createSampler(const SamplerDesc& sampler)
{
    if (!valid(false)) {
        CPR_REPORT("createSampler", "cannot create sampler, texture is not valid (call create() successfully first)");
        return false;
    }
    // GL's values come from tables indexed by the sampler's fields.
    if (!sampler.valid(true)) {
        CPR_REPORT("createSampler", "invalid SamplerDesc");
        return false;
    }
    mDesc.sampler = sampler;
    return mDelegate.onCreateSampler(sampler);
}

bool Texture::valid(bool report) const
{
    if (!mDelegate.valid() && report)
        CPR_REPORT("valid", "gl texture handle is invalid (texture not created)");
    return mDelegate.valid();
}

bool Texture::prepare(const TextureDesc& desc, bool cube, const char* typeMessage)
{
    release();
    if ((desc.type == TEXTURE_CUBE) != cube) {
        CPR_REPORT("create", typeMessage);
        return false;
    }
    if (!desc.valid(true)) {
        CPR_REPORT("create", "invalid TextureDesc");
        return false;
    }
    return true;
}

bool Texture::build(const TextureDesc& desc, CubeTextureData faces)
{
    // The total bytes of all levels and faces go to DriverGate first; a refusal ends creation
    // before the delegate is called.
    if (!DriverGate::admit("create", "texture", desc.bytes()))
        return false;
    mDesc = desc;
    // faces is a copy, so raising its pitches leaves the caller's data untouched.
    for (TextureData& face : faces.faces)
        mDesc.determinePitches(face);
    if (mDelegate.onCreate(mDesc, faces.faces) && mDelegate.onCreateSampler(mDesc.sampler)) {
        DriverGate::made();
        return true;
    }
    CPR_REPORT("create", "delegate creation failed");
    // A failure in either step destroys what the delegate may have made.
    mDelegate.onDestroy();
    return false;
}

void Texture::release()
{
    // Detaching before destroying keeps the device from holding texture units bound to a GL
    // texture that is gone.
    Render::detach(this);
    mDelegate.onDestroy();
}

} // namespace cpr
