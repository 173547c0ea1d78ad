#include "corvane/scene/view/DepthOfField.h"

#include "cpr/src/TextureDesc.h"

namespace vesk {

namespace {

const char* const sDefaultPath = "data/texture/aperture/Circle.dds";

} // namespace

DepthOfField::DepthOfField()
{
    importAperture(nullptr);
}

bool DepthOfField::importAperture(const char* path)
{
    if (!path)
        path = sDefaultPath;
    cpr::TextureDesc desc;
    // The nearest level only: the sprite's edge stays as sharp as its drawn
    // size allows.
    desc.sampler.mipFilter = cpr::FILTER_POINT;
    // Drawn once per sprite, never tiled: a repeating texture would blend the
    // opposite edge's light into the sprite's rim, the more so at the small
    // levels a small sprite samples.
    for (uint8_t& wrap : desc.sampler.wrap)
        wrap = cpr::WRAP_CLAMP;
    SmartReference<TextureResource> texture = TextureResource::create(path, desc, TextureResource::FLAG_MAKE_MIPS);
    if (!texture)
        return false;
    mAperture = texture;
    mAperturePath = path;
    return true;
}

} // namespace vesk
