/*
 * Checks a frame buffer's attachments as a whole. valid runs each slot's own check first, then the
 * rules across slots (at least one slot used, equal sizes, equal sample counts, one texture type),
 * then the device limits from Capabilities, and last that colour slots are filled without gaps.
 * getDimensions and getSamples both scan every slot and stop at the first disagreement, and valid
 * relies on them for its size and sample rules.
 */
#include "cpr/src/FrameBufferDesc.h"

#include "cpr/src/Capabilities.h"
#include "cpr/src/ErrorCallback.h"
#include "cpr/src/Texture.h"

namespace cpr {

namespace {

// All attached textures are of one TextureType.
bool sameTextureType(const FrameBufferDesc& desc)
{
    // Holds the latest texture seen; each one matched the one before, so comparing against it
    // compares against all of them.
    const Texture* first = nullptr;
    for (const FrameBufferAttachment& slot : desc.slots) {
        if (!slot.texture)
            continue;
        if (first && slot.texture->getDesc().type != first->getDesc().type)
            return false;
        first = slot.texture;
    }
    return true;
}

} // namespace

void FrameBufferDesc::clear()
{
    // Each slot returns to a default attachment: no texture or render buffer, with slice, mip
    // level and face 0.
    for (FrameBufferAttachment& slot : slots)
        slot = FrameBufferAttachment();
}

bool FrameBufferDesc::valid(bool report) const
{
    int colorCount = 0;
    for (uint32_t slot = 0; slot < FRAME_BUFFER_SLOT_COUNT; ++slot) {
        if (!slots[slot].valid(report))
            return CPR_REFUSE(report, "invalid attachment");
        // Slots below FRAME_BUFFER_DEPTH are colour slots; the comparison adds 1 for each used one
        // and 0 otherwise.
        colorCount += slot < FRAME_BUFFER_DEPTH && !slots[slot].empty();
    }
    uint16_t width, height, samples;
    // A depth-only buffer passes here and is refused further down only when the device lacks
    // support for it.
    if (colorCount == 0 && slots[FRAME_BUFFER_DEPTH].empty())
        return CPR_REFUSE(report, "empty attachments, frame buffer must have at least one attachment to be valid");
    // The empty case was refused just above, so a false result here can only mean that sizes
    // differ.
    if (!getDimensions(width, height))
        return CPR_REFUSE(report,
                          "attachment dimensions do not match, all attachments must be of equal width and height");
    if (!getSamples(samples))
        return CPR_REFUSE(report, "attachment multisample counts do not match, all attachments must have the same "
                                  "multisample count");
    if (!sameTextureType(*this))
        return CPR_REFUSE(report, "all attached textures must be of the same type");
    const Context& context = Capabilities::get();
    if (colorCount == 0 && !context.depthOnlyFrameBuffers)
        return CPR_REFUSE(report, "frame buffer only has depth/stencil attachments - this is not supported on this "
                                  "system");
    if (colorCount > context.maxColorAttachments)
        return CPR_REFUSE(report, "too many color attachments, %i found, %i supported on this device", colorCount,
                          context.maxColorAttachments);
    // The loop starts at COLOR1, so slot - 1 never goes below 0. For example, with COLOR0 and
    // COLOR2 used and COLOR1 empty, slot 2 finds slot 1 empty and is refused.
    for (uint32_t slot = FRAME_BUFFER_COLOR1; slot < FRAME_BUFFER_DEPTH; ++slot) {
        if (!slots[slot].empty() && slots[slot - 1].empty())
            return CPR_REFUSE(report,
                              "FRAME_BUFFER_COLOR%u is empty but FRAME_BUFFER_COLOR%u is in use. color attachments "
                              "must be used sequentially",
                              slot - 1, slot);
    }
    return true;
}

bool FrameBufferDesc::getDimensions(uint16_t& width, uint16_t& height) const
{
    bool found = false;
    for (const FrameBufferAttachment& slot : slots) {
        uint16_t slotWidth, slotHeight;
        if (!slot.getDimensions(slotWidth, slotHeight))
            continue;
        // width and height hold nothing until the first used slot sets them, which is why found is
        // tested before comparing.
        if (found && (slotWidth != width || slotHeight != height))
            return false;
        width = slotWidth;
        height = slotHeight;
        found = true;
    }
    return found;
}

bool FrameBufferDesc::getSamples(uint16_t& samples) const
{
    bool found = false;
    for (const FrameBufferAttachment& slot : slots) {
        if (slot.empty())
            continue;
        // getSamples is called only on non-empty slots, since the empty ones are skipped just
        // above.
        if (found && slot.getSamples() != samples)
            return false;
        samples = slot.getSamples();
        found = true;
    }
    return found;
}

} // namespace cpr
