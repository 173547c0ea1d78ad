/*
 * Lambertian diffusion whose direct-light pass reads a warp ramp instead. build swaps in its own
 * snippet only for that pass. link and bind run the base class first and then add the ramp for
 * that pass. When no warp is chosen, the loaded default ramp is bound.
 */
#include "corvane/material/subroutines/SRDiffusionDota.h"

#include "corvane/material/fields/MatFieldTexture.h"
#include "corvane/material/core/MaterialTextures.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"

namespace vesk {

namespace {

const char* const sHalfLambert = "data/texture/dotaHalfLambert.tga";

cpr::TextureDesc warpRamp()
{
    cpr::TextureDesc desc;
    // Clamped on the first two axes, so lookups at the ramp's ends stay on the end values.
    desc.sampler.wrap[0] = desc.sampler.wrap[1] = cpr::WRAP_CLAMP;
    return desc;
}

} // namespace

SRDiffusionDota::SRDiffusionDota(const Init& init) : SRDiffusionLambertian(init)
{
    // The default ramp holds colours; chosen warps hold values as they are.
    cpr::TextureDesc halfLambert = warpRamp();
    halfLambert.sRGB = true;
    mHalfLambert = MaterialTextures::loadData(sHalfLambert, halfLambert);
    addField(new MatFieldTexture("Diffuse Warp", mDiffuseWarp, warpRamp(), MaterialTextures::sWatchFlags), true,
             false);
}

void SRDiffusionDota::build(MaterialPass pass, ShaderResourceDesc& desc)
{
    // All other passes keep the Lambertian snippets unchanged.
    if (pass == PASS_DIRECT_LIGHT)
        addSnippet(desc, "diffusion/directDota");
    else
        SRDiffusionLambertian::build(pass, desc);
}

void SRDiffusionDota::link(MaterialPass pass, cpr::Shader* shader)
{
    // The base link runs for every pass, including the direct-light pass whose snippet it did not
    // build.
    SRDiffusionLambertian::link(pass, shader);
    if (pass == PASS_DIRECT_LIGHT)
        mGradient = shader->getParameter("tDotaDiffussionGradient");
}

void SRDiffusionDota::bind(MaterialPass pass, const SceneRenderState& state) const
{
    SRDiffusionLambertian::bind(pass, state);
    // mGradient is a single handle, not a per-pass one, and is only linked and bound in the
    // direct-light pass.
    if (pass == PASS_DIRECT_LIGHT)
        cpr::Render::setParamTex(mGradient, MaterialTextures::choose(mDiffuseWarp, mHalfLambert));
}

} // namespace vesk
