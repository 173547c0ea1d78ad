/*
 * Keeps the per-unit texture table in step with GL. Binding records the texture and has its
 * delegate bind it, and forgetting clears the entry and tells GLTexture that the unit holds
 * nothing.
 */
#include "cpr/src/TextureUnits.h"

#include "cpr/src/FrameBufferDesc.h"
#include "cpr/src/Texture.h"

namespace cpr {

void TextureUnits::bind(uint32_t unit, const Texture* texture, int32_t samplerLocation)
{
    if (!texture) {
        forgetUnit(unit);
        return;
    }
    mTextures[unit] = texture;
    texture->getDelegate().onBind(samplerLocation, unit);
}

void TextureUnits::forget(const void* object)
{
    // A texture may sit on several units, so the scan checks all sCount units instead of stopping
    // at the first match.
    for (uint32_t unit = 0; unit < sCount; ++unit) {
        if (mTextures[unit] == object)
            forgetUnit(unit);
    }
}

void TextureUnits::forgetAttached(const FrameBufferDesc& frameBuffer)
{
    for (const FrameBufferAttachment& slot : frameBuffer.slots) {
        if (slot.texture)
            forget(slot.texture);
    }
}

void TextureUnits::forgetUnit(uint32_t unit)
{
    mTextures[unit] = nullptr;
    GLTexture::onBindNone(unit);
}

} // namespace cpr
