#pragma once

#include <cstdint>

namespace cpr {

struct SamplerDesc;
struct TextureData;
struct TextureDesc;

// The GL texture behind a Texture, and the record of the GL texture each
// texture unit was last given for drawing. Creating and changing a texture
// binds it on the active unit and binds again what was bound there before,
// so it can happen in the middle of drawing.
class GLTexture
{
public:
    // GL_TEXTURE_2D, the target until the texture is made (GL's value,
    // checked where GL is included).
    static constexpr uint32_t sTexture2D = 0x0DE1;
    // GL 3.2 gives fragment shaders at least 16 texture units.
    static constexpr uint32_t sUnitCount = 16;

    // Creates the texture and uploads every level of each face (one, or six
    // for a cube) from data whose pitches are at least the tight ones.
    // False, with a report, when GL refuses; no name is kept then.
    bool onCreate(const TextureDesc& desc, const TextureData* faces);
    // Applies the sampler settings; false, with a report, when GL refuses.
    bool onCreateSampler(const SamplerDesc& sampler) const;
    // Binds it to a texture unit (below sUnitCount) for drawing and records
    // that, with no GL call when the record says the unit holds it already;
    // with a sampler uniform location (not negative) of the current program,
    // points that sampler at the unit.
    void onBind(int32_t samplerLocation, uint32_t unit) const;
    // Forgets the unit's texture in the record; GL is not told.
    static void onBindNone(uint32_t unit);
    // The GL texture recorded for a unit (0: none).
    static uint32_t getBoundName(uint32_t unit);
    bool valid() const { return mName != 0; }
    void onDestroy();

    uint32_t getTarget() const { return mTarget; }
    uint32_t getName() const { return mName; }

private:
    void uploadLevel(const TextureDesc& desc, const TextureData& data, uint32_t face, uint32_t level) const;

    uint32_t mTarget = sTexture2D;
    uint32_t mName = 0;
    bool mHasMipLevels = false;
    bool mDepthFormat = false;

    static uint32_t sTexturesBound[sUnitCount];
};

} // namespace cpr
