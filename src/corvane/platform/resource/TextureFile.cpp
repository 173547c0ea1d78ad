/*
 * The constructor makes the first attempt; each get without a texture passes creation to mWait.ask
 * as a callback that reports whether it succeeded.
 */
#include "corvane/platform/resource/TextureFile.h"

namespace vesk {

TextureFile::TextureFile(const char* path, const cpr::TextureDesc& desc, uint32_t flags)
    : mPath(path), mDesc(desc), mFlags(flags)
{
    get();
}

const TextureResource* TextureFile::get() const
{
    if (!mTexture)
        mWait.ask([this] {
            mTexture = TextureResource::create(mPath.c_str(), mDesc, mFlags);
            return bool(mTexture);
        });
    return mTexture.get();
}

} // namespace vesk
