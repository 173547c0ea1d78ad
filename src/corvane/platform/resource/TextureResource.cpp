/*
 * Builds device textures from images read from files or given in memory, keeping file-made ones in
 * the Resource cache under their path. create(path) reads the file through ImageLoader and calls
 * load, which prepares the image (mips, flip) and passes it to upload. There the image's size,
 * levels and format fill the description sent to cpr::Texture. createFromDesc parses descriptor
 * text, folds its overrides into the defaults, and tries the relative path, then the absolute one;
 * toStringDesc writes a descriptor back from the texture's current description. The reload methods
 * read mPath again through the same load step.
 */
#include "corvane/platform/resource/TextureResource.h"

#include <algorithm>

#include "corvane/platform/core/FilePath.h"
#include "corvane/platform/core/FileQuery.h"
#include "corvane/platform/image/ImageEditor.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/resource/TextureDescriptor.h"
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
    // For example, 70000 becomes 65535 while 512 stays 512.
    return uint16_t(std::min<uint32_t>(size, UINT16_MAX));
}

// The descriptor's values over the caller's defaults.
void applyDescriptor(const TextureDescriptor& descriptor, cpr::TextureDesc& desc, uint32_t& flags)
{
    if (descriptor.srgb)
        desc.sRGB = *descriptor.srgb != 0;
    if (descriptor.filter)
        desc.sampler.minifyFilter = desc.sampler.magnifyFilter = desc.sampler.mipFilter = uint8_t(*descriptor.filter);
    if (descriptor.mip)
        flags = *descriptor.mip ? flags | TextureResource::FLAG_MAKE_MIPS : flags & ~TextureResource::FLAG_MAKE_MIPS;
    if (descriptor.aniso)
        desc.sampler.anisotropy = uint8_t(*descriptor.aniso);
    if (descriptor.wrap)
        std::fill(desc.sampler.wrap, desc.sampler.wrap + 3, uint8_t(*descriptor.wrap));
}

} // namespace

SmartReference<TextureResource> TextureResource::create(const char* path, const cpr::TextureDesc& desc,
                                                        uint32_t flags)
{
    if (!path)
        return nullptr;
    // A cache hit returns without reading the file.
    if (Resource* cached = Resource::get(path, sType))
        return static_cast<TextureResource*>(cached);
    const SmartReference<Image> image = ImageLoader::readFile(path);
    if (!image)
        return nullptr;
    const SmartReference<TextureResource> texture(new TextureResource());
    texture->mPath = path;
    // Nothing is stored on failure, so a later create of the same path reads the file again.
    if (!texture->load(desc, image, flags))
        return nullptr;
    Resource::store(texture.get(), path);
    return texture;
}

SmartReference<TextureResource> TextureResource::createUnmade(const char* path)
{
    const SmartReference<TextureResource> texture(new TextureResource());
    texture->mPath = path;
    Resource::store(texture.get(), path);
    return texture;
}

SmartReference<TextureResource> TextureResource::create(const cpr::TextureDesc& desc, SmartReference<Image> image,
                                                        uint32_t flags)
{
    const SmartReference<TextureResource> texture(new TextureResource());
    // Without a path nothing is stored in the cache.
    return texture->load(desc, image, flags) ? texture : nullptr;
}

SmartReference<TextureResource> TextureResource::createFromDesc(const char* text, cpr::TextureDesc desc,
                                                                uint32_t flags, bool* lost)
{
    const TextureDescriptor descriptor = TextureDescriptor::parse(text);
    // Any form but nil counts as lost until a texture is made, so a text that is neither a path
    // nor a block reports lost and returns null.
    if (lost)
        *lost = descriptor.form != TextureDescriptor::FORM_NIL;
    if (descriptor.form != TextureDescriptor::FORM_PATH && descriptor.form != TextureDescriptor::FORM_BLOCK)
        return nullptr;
    applyDescriptor(descriptor, desc, flags);
    SmartReference<TextureResource> texture =
        create(FilePath::makeAbsolutePath(descriptor.file.c_str()).c_str(), desc, flags);
    // The project moved without the texture: the absolute path still holds.
    if (!texture && !descriptor.fileFull.empty())
        texture = create(descriptor.fileFull.c_str(), desc, flags);
    // The outcome replaces the earlier guess: lost is false once either path gave a texture.
    if (lost)
        *lost = !texture;
    return texture;
}

bool TextureResource::load(const cpr::TextureDesc& desc, SmartReference<Image> image, uint32_t flags)
{
    if (!image) {
        // A null image makes storage from the description alone, with no upload.
        if (!mTexture.create(desc, nullptr))
            return false;
    } else {
        // Mips are generated only for an image of zero or one level, in the colour space the
        // description asks for.
        if ((flags & FLAG_MAKE_MIPS) && image->desc.mipLevels < 2)
            ImageEditor::generateMipmaps(image, desc.sRGB);
        const bool flip = flags & FLAG_FLIP;
        if (flip)
            ImageEditor::flipVertical(image);
        const bool uploaded = upload(desc, *image);
        // The second flip runs before the upload result is checked, so the image is turned back
        // even when the upload failed.
        if (flip)
            ImageEditor::flipVertical(image);
        if (!uploaded)
            return false;
    }
    // Flags are recorded only after a successful load; after a failure mFlags keeps its previous
    // value.
    mFlags = flags;
    // Only a texture with a path and FLAG_WATCH_FILE gets a file time; one made from memory never
    // does.
    if (!mPath.empty() && (flags & FLAG_WATCH_FILE))
        mFileTime = FileQuery::fileModificationTime(mPath.c_str());
    return true;
}

bool TextureResource::upload(cpr::TextureDesc desc, const Image& image)
{
    // An image 100000 pixels wide gives width 65535, which the device is then left to refuse.
    desc.width = textureSide(image.desc.width);
    desc.height = textureSide(image.desc.height);
    desc.depth = textureSide(image.desc.depth);
    desc.mipLevels = image.desc.mipLevels;
    desc.format = image.desc.format;
    const cpr::Context* context = cpr::Render::getContext();
    // Without a context, or for a format the context marks as lacking sRGB, the texture is made
    // linear.
    if (desc.sRGB && (!context || !context->formats[desc.format].sRGB))
        desc.sRGB = false;
    // Only six faces make a cube; a single face makes 2D, or 3D when depth is above 1.
    if (image.desc.faces == cpr::CUBE_FACE_COUNT) {
        desc.type = cpr::TEXTURE_CUBE;
        cpr::CubeTextureData data;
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
    // The description read here is the texture's own, so an sRGB request the device dropped is
    // written as 0.
    const cpr::TextureDesc& desc = mTexture.getDesc();
    TextureDescriptor descriptor;
    descriptor.file = FilePath::makeRelativePath(mPath.c_str());
    descriptor.fileFull = mPath;
    descriptor.srgb = desc.sRGB ? 1 : 0;
    // Only the magnify filter is read, although applyDescriptor sets all three filters from the
    // one value.
    descriptor.filter = desc.sampler.magnifyFilter == cpr::FILTER_LINEAR ? 1 : 0;
    // For example, a one-level texture made with FLAG_MAKE_MIPS still writes mip 1.
    descriptor.mip = desc.mipLevels > 1 || (mFlags & FLAG_MAKE_MIPS) ? 1 : 0;
    descriptor.aniso = desc.sampler.anisotropy;
    // Only the first wrap axis is written; reading the text back fills all three axes with it.
    descriptor.wrap = desc.sampler.wrap[0];
    return descriptor.toString();
}

bool TextureResource::reload()
{
    // A copy: the texture's own description changes while it loads.
    const cpr::TextureDesc desc = mTexture.getDesc();
    return reload(desc, mFlags);
}

bool TextureResource::reload(const cpr::TextureDesc& desc, uint32_t flags)
{
    // A texture made from an image in memory has no path, so it cannot be reloaded.
    if (mPath.empty())
        return false;
    const SmartReference<Image> image = ImageLoader::readFile(mPath.c_str());
    // A file that no longer reads leaves the texture as it was and returns false.
    return image && load(desc, image, flags);
}

bool TextureResource::reload(const char* path)
{
    if (!path)
        return false;
    // reload() reads mPath, so the new path must be set first and the old one kept to restore.
    std::string previous = mPath;
    mPath = path;
    if (reload())
        return true;
    mPath = std::move(previous);
    return false;
}

bool TextureResource::reloadIfModified()
{
    if (!(mFlags & FLAG_WATCH_FILE) || mPath.empty())
        return false;
    const int64_t time = FileQuery::fileModificationTime(mPath.c_str());
    // Any difference counts as a change, an older time included.
    if (time == mFileTime)
        return false;
    Log::info("modifications detected to texture '%s'", mPath.c_str());
    mFileTime = time;
    return reload();
}

} // namespace vesk
