#pragma once

#include <cstdint>
#include <string>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/RoomWait.h"
#include "corvane/platform/resource/TextureResource.h"
#include "cpr/src/TextureDesc.h"

namespace vesk {

// A texture its owner reads from a file when it is made and keeps for its
// life (an icon, a logo, a stand-in texture). One the device refused for
// memory is read and asked for again once there is room (RoomWait), so it
// is not missing for the rest of the session; a file that does not read,
// or that the device refuses for another cause, is not read again.
class TextureFile
{
public:
    TextureFile(const char* path, const cpr::TextureDesc& desc, uint32_t flags = 0);

    // Null while the texture cannot be made.
    const TextureResource* get() const;

private:
    std::string mPath;
    cpr::TextureDesc mDesc;
    uint32_t mFlags;
    mutable SmartReference<TextureResource> mTexture;
    mutable RoomWait mWait;
};

} // namespace vesk
