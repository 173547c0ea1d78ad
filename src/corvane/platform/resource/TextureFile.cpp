#include "corvane/platform/resource/TextureFile.h"

#include "cpr/src/DriverGate.h"

namespace vesk {

TextureFile::TextureFile(const char* path, const cpr::TextureDesc& desc, uint32_t flags)
    : mPath(path), mDesc(desc), mFlags(flags)
{
    ask();
}

const TextureResource* TextureFile::get() const
{
    if (mRefused)
        ask();
    return mTexture.get();
}

void TextureFile::ask() const
{
    const uint64_t refusals = cpr::DriverGate::refusals();
    mTexture = TextureResource::create(mPath.c_str(), mDesc, mFlags);
    mRefused = !mTexture && cpr::DriverGate::refusals() != refusals;
}

} // namespace vesk
