#include "cpr/src/BlendState.h"

namespace cpr {

namespace {

// A colour factor given for alpha takes its alpha form.
uint8_t alphaFactor(uint8_t factor)
{
    switch (factor) {
    case BLEND_SRC_COLOR: return BLEND_SRC_ALPHA;
    case BLEND_INV_SRC_COLOR: return BLEND_INV_SRC_ALPHA;
    case BLEND_DST_COLOR: return BLEND_DST_ALPHA;
    case BLEND_INV_DST_COLOR: return BLEND_INV_DST_ALPHA;
    case BLEND_CONSTANT_COLOR: return BLEND_CONSTANT_ALPHA;
    case BLEND_INV_CONSTANT_COLOR: return BLEND_INV_CONSTANT_ALPHA;
    default: return factor;
    }
}

} // namespace

BlendStateDesc BlendState::prepare(const BlendStateDesc& desc)
{
    BlendStateDesc stored = desc;
    stored.srcAlpha = alphaFactor(desc.srcAlpha);
    stored.dstAlpha = alphaFactor(desc.dstAlpha);
    return stored;
}

BlendState::Key BlendState::pack(const BlendStateDesc& desc)
{
    // Flags enter as one bit whatever their byte holds and the write mask as
    // four, so a stray bit cannot spill into the next field.
    return Key(desc.blendEnable != 0) << KEY_BLEND_ENABLE | Key(desc.srcColor) << KEY_SRC_COLOR |
        Key(desc.dstColor) << KEY_DST_COLOR | Key(desc.srcAlpha) << KEY_SRC_ALPHA |
        Key(desc.dstAlpha) << KEY_DST_ALPHA | Key(desc.blendOpColor) << KEY_OP_COLOR |
        Key(desc.blendOpAlpha) << KEY_OP_ALPHA | Key(desc.writeMask & 0xF) << KEY_WRITE_MASK |
        Key(desc.alphaToCoverage != 0) << KEY_ALPHA_TO_COVERAGE;
}

} // namespace cpr
