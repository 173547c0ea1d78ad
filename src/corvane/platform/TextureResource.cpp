/*
 * Makes a device texture from an optional Image. create builds a fresh resource and hands it to
 * load. load may generate mipmaps and briefly flip the image, then calls upload, which sizes the
 * description from the image and points the device data at each plane. toStringDesc turns the live
 * texture's settings back into descriptor text. mFlags and mFileTime change only after a
 * successful load, so a failed reload keeps the previous values.
 */
#include "corvane/platform/TextureResource.h"

#include <algorithm>

#include "corvane/platform/FileSystem.h"
#include "corvane/platform/ImageEditor.h"
#include "corvane/platform/TextureDescriptor.h"
#include "cpr/src/Context.h"
#include "cpr/src/CubeTextureData.h"
#include "cpr/src/Render.h"
#include "cpr/src/TextureData.h"

namespace vesk {

namespace {

// Image sides are 32-bit, texture sides 16-bit: a side that does not fit
// stays too large, for the device to refuse, instead of wrapping around.
uint16_t textureSide(uint32_t size)
{
    // A side of 70000 becomes 65535, while 512 stays 512.
    return uint16_t(std::min<uint32_t>(size, UINT16_MAX));
}

} // namespace

SmartReference<TextureResource> TextureResource::create(const cpr::TextureDesc& desc, SmartReference<Image> image,
                                                        uint32_t flags)
{
    const SmartReference<TextureResource> texture(new TextureResource());
    // When load fails, the new resource is dropped and null comes back.
    return texture->load(desc, image, flags) ? texture : nullptr;
}

bool TextureResource::load(const cpr::TextureDesc& desc, SmartReference<Image> image, uint32_t flags)
{
    if (!image) {
        // With no image, the texture is made from desc alone, with no initial data.
        if (!mTexture.create(desc, nullptr))
            return false;
    } else {
        // Mipmaps are generated only for an image that has a single level.
        if ((flags & FLAG_MAKE_MIPS) && image->desc.mipLevels < 2)
            ImageEditor::generateMipmaps(image, desc.sRGB);
        const bool flip = flags & FLAG_FLIP;
        // The second flip runs before the upload result is checked, so the image is always turned
        // back, even when the upload fails.
        if (flip)
            ImageEditor::flipVertical(image);
        const bool uploaded = upload(desc, *image);
        if (flip)
            ImageEditor::flipVertical(image);
        if (!uploaded)
            return false;
    }
    mFlags = flags;
    if (!mPath.empty() && (flags & FLAG_WATCH_FILE))
        mFileTime = FileSystem::fileModificationTime(mPath.c_str());
    return true;
}

bool TextureResource::upload(cpr::TextureDesc desc, const Image& image)
{
    desc.width = textureSide(image.desc.width);
    desc.height = textureSide(image.desc.height);
    desc.depth = textureSide(image.desc.depth);
    desc.mipLevels = image.desc.mipLevels;
    desc.format = image.desc.format;
    const cpr::Context* context = cpr::Render::getContext();
    // sRGB is dropped when there is no context, or when the context reports no sRGB variant of
    // this format.
    if (desc.sRGB && (!context || !context->formats[desc.format].sRGB))
        desc.sRGB = false;
    // Only exactly CUBE_FACE_COUNT faces make a cube; any other face count uploads face 0 alone.
    if (image.desc.faces == cpr::CUBE_FACE_COUNT) {
        desc.type = cpr::TEXTURE_CUBE;
        cpr::CubeTextureData data;
        // Levels past TEXTURE_MAX_MIP_LEVELS are not handed over, though desc.mipLevels still
        // holds the image's full count.
        for (uint32_t face = 0; face < cpr::CUBE_FACE_COUNT; ++face)
            for (uint32_t level = 0; level < desc.mipLevels && level < cpr::TEXTURE_MAX_MIP_LEVELS; ++level)
                data.faces[face].levels[level] = image.getPlane(level, face)->data;
        return mTexture.create(desc, data);
    }
    desc.type = image.desc.depth > 1 ? cpr::TEXTURE_3D : cpr::TEXTURE_2D;
    cpr::TextureData data;
    for (uint32_t level = 0; level < desc.mipLevels && level < cpr::TEXTURE_MAX_MIP_LEVELS; ++level)
        data.levels[level] = image.getPlane(level, 0)->data;
    return mTexture.create(desc, data);
}

std::string TextureResource::toStringDesc() const
{
    const cpr::TextureDesc& desc = mTexture.getDesc();
    TextureDescriptor descriptor;
    descriptor.file = FileSystem::makeRelativePath(mPath.c_str());
    descriptor.fileFull = mPath;
    descriptor.srgb = desc.sRGB ? 1 : 0;
    descriptor.filter = desc.sampler.magnifyFilter == cpr::FILTER_LINEAR ? 1 : 0;
    // Reports mipmaps when the texture has more than one level or generated ones were asked for.
    descriptor.mip = desc.mipLevels > 1 || (mFlags & FLAG_MAKE_MIPS) ? 1 : 0;
    descriptor.aniso = desc.sampler.anisotropy;
    descriptor.wrap = desc.sampler.wrap[0];
    return descriptor.toString();
}

} // namespace vesk
