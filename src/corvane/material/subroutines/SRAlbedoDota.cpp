/*
 * Material subroutine for a layered albedo. The constructor loads fallback textures and registers
 * the editor fields. build adds one snippet for every pass, link stores per-pass parameter
 * handles, and bind sends the chosen maps or their fallbacks along with the scalar settings. An
 * unset map is replaced by a loaded default: white for the colour map, transparent black for the
 * mask and the detail map, and fixed ramps for the two fresnel warps. The handles are kept per
 * pass, so link must run for a pass before bind uses it.
 */
#include "corvane/material/subroutines/SRAlbedoDota.h"

#include "corvane/material/fields/MatFieldBool.h"
#include "corvane/material/fields/MatFieldFloat.h"
#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

const char* const sDefaultFresnel = "data/texture/dotaDefaultFresnel.tga";
const char* const sDefaultEdgeColor = "data/texture/dotaDefaultFresnelEdgeColor.dds";

// The ramp clamps on every axis, so lookups at its ends do not wrap around to the other end.
cpr::TextureDesc clampedRamp()
{
    cpr::TextureDesc desc;
    for (uint8_t& wrap : desc.sampler.wrap)
        wrap = cpr::WRAP_CLAMP;
    return desc;
}

// The edge-colour ramp is a 3D texture, clamped like the 2D one.
cpr::TextureDesc volumeRamp()
{
    cpr::TextureDesc desc = clampedRamp();
    desc.type = cpr::TEXTURE_3D;
    return desc;
}

} // namespace

SRAlbedoDota::SRAlbedoDota(const Init& init) : MaterialSubroutine(init)
{
    mWhite = MaterialTextures::loadData(MaterialTextures::sWhite, cpr::TextureDesc());
    mBlackTransparent = MaterialTextures::loadData(MaterialTextures::sBlackTransparent, cpr::TextureDesc());
    mDefaultFresnel = MaterialTextures::loadData(sDefaultFresnel, clampedRamp());
    // This texture is created through TextureResource so it can take FLAG_FLIP. The Fresnel Color
    // Warp field passes the same flag, so a chosen warp and the default are loaded alike.
    mDefaultEdgeColor = TextureResource::create(sDefaultEdgeColor, volumeRamp(), TextureResource::FLAG_FLIP);
    const cpr::TextureDesc color = MaterialTextures::colorMap();
    const cpr::TextureDesc data = MaterialTextures::dataMap();
    const uint32_t flags = MaterialTextures::sMapFlags;
    addField(new MatFieldTexture("Color Map", mColorMap, color, flags), true, false);
    addField(new MatFieldBool("Alpha from Normal Map", mAlphaFromNormalMap), true, false);
    addField(new MatFieldTexture("Mask 1", mMask1, data, flags), true, false);
    // The order of the names matches the channel index used in mMask1Enable.
    const char* const switches[4] = {"R (Det)", "G (Mask)", "B (Metal)", "A (Illum)"};
    for (int channel = 0; channel < 4; ++channel)
        addField(new MatFieldBool(switches[channel], mMask1Enable[channel]), channel == 3, false);
    addField(new MatFieldFloat("Self Illumination", mSelfIllumination, 0.0f, 8.0f, 2.0f, MatField::ROLE_STRENGTH), true,
             false);
    addField(new MatFieldTexture("Detail Map", mDetailMap, color, flags), true, false);
    addField(new MatFieldFloat("Detail Strength", mDetailStrength, 0.0f, 8.0f, 2.0f, MatField::ROLE_STRENGTH), true,
             false);
    addField(new MatFieldFloat("Detail Tile", mDetailTile, 0.0f, 128.0f, 3.0f, MatField::ROLE_VALUE), true, false);
    // The warp fields use the watch flags instead of the map flags, with the same sampler
    // descriptions as their defaults.
    addField(new MatFieldTexture("Fresnel Warp", mFresnelWarp, clampedRamp(), MaterialTextures::sWatchFlags), true,
             false);
    addField(new MatFieldTexture("Fresnel Color Warp", mFresnelColorWarp, volumeRamp(),
                                 MaterialTextures::sWatchFlags | TextureResource::FLAG_FLIP),
             true, false);
}

void SRAlbedoDota::build(MaterialPass, ShaderResourceDesc& desc)
{
    addSnippet(desc, "albedo/dota");
}

void SRAlbedoDota::link(MaterialPass pass, cpr::Shader* shader)
{
    // A table of handle and name pairs, so one loop links all ten parameters for the pass.
    const struct {
        PassHandles& handles;
        const char* name;
    } names[] = {
        {mColorMapHandle, "tDotaColorMap"},
        {mMask1Handle, "tDotaMask1"},
        {mDetailMapHandle, "tDotaDetailMap"},
        {mFresnelWarpHandle, "tDotaFresnelWarp"},
        {mEdgeColorWarpHandle, "tDotaEdgeColorWarp"},
        {mDetail, "uDotaDetail"},
        {mDetailTileHandle, "uDotaDetailTile"},
        {mSelfIlluminationHandle, "uDotaSelfIllumination"},
        {mIgnoreAlpha, "uDotaColorIgnoreAlpha"},
        {mMask1EnableHandle, "uDotaMask1Enable"},
    };
    for (const auto& entry : names)
        entry.handles[pass] = shader->getParameter(entry.name);
}

void SRAlbedoDota::bind(MaterialPass pass, const SceneRenderState&) const
{
    // Each map falls back to its loaded default when none is set.
    cpr::Render::setParamTex(mColorMapHandle[pass], MaterialTextures::choose(mColorMap, mWhite));
    cpr::Render::setParamTex(mMask1Handle[pass], MaterialTextures::choose(mMask1, mBlackTransparent));
    cpr::Render::setParamTex(mDetailMapHandle[pass], MaterialTextures::choose(mDetailMap, mBlackTransparent));
    cpr::Render::setParamTex(mFresnelWarpHandle[pass], MaterialTextures::choose(mFresnelWarp, mDefaultFresnel));
    cpr::Render::setParamTex(mEdgeColorWarpHandle[pass], MaterialTextures::choose(mFresnelColorWarp, mDefaultEdgeColor));
    cpr::Render::setParam1f(mIgnoreAlpha[pass], mAlphaFromNormalMap ? 1.0f : 0.0f);
    float enable[4];
    // Each enabled channel becomes 1 and each disabled channel 0; with all four defaults true, the
    // shader gets {1, 1, 1, 1}.
    for (int channel = 0; channel < 4; ++channel)
        enable[channel] = mMask1Enable[channel] ? 1.0f : 0.0f;
    cpr::Render::setParam4f(mMask1EnableHandle[pass], enable);
    // Detail strength goes through boundStrength; the tile count is sent unchanged.
    cpr::Render::setParam1f(mDetail[pass], boundStrength(mDetailStrength));
    cpr::Render::setParam1f(mDetailTileHandle[pass], mDetailTile);
    // Self-illumination shows with the sky's light only, not again per light.
    cpr::Render::setParam1f(mSelfIlluminationHandle[pass],
                            pass == PASS_IMAGE_LIGHT ? boundStrength(mSelfIllumination) : 0.0f);
}

} // namespace vesk
