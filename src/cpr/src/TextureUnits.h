#pragma once

#include <cstdint>

#include "cpr/src/opengl/GLTexture.h"

namespace cpr {

class Texture;
struct FrameBufferDesc;

// The device's table of the texture each texture unit holds for drawing.
// Together with the delegate's record of GL names it is the only record of
// unit bindings. Forgetting a unit is bookkeeping only: GL keeps the texture
// bound until the unit is bound again, which drawing code does before it
// draws from the unit.
class TextureUnits
{
public:
    static constexpr uint32_t sCount = GLTexture::sUnitCount;

    // Binds the texture to the unit (below sCount) and records it; with a
    // sampler location (not negative) the current program's sampler points at
    // the unit. Null forgets the unit.
    void bind(uint32_t unit, const Texture* texture, int32_t samplerLocation);
    const Texture* get(uint32_t unit) const { return mTextures[unit]; }
    // Forgets every unit that holds the object.
    void forget(const void* object);
    // Forgets every unit whose texture is attached to a slot of the frame
    // buffer that is about to be rendered into.
    void forgetAttached(const FrameBufferDesc& frameBuffer);

private:
    void forgetUnit(uint32_t unit);

    const Texture* mTextures[sCount] = {};
};

} // namespace cpr
