#pragma once

#include <cstdint>

#include "cpr/src/FrameBufferAttachment.h"

namespace cpr {

enum FrameBufferSlot : uint32_t {
    FRAME_BUFFER_COLOR0,
    FRAME_BUFFER_COLOR1,
    FRAME_BUFFER_COLOR2,
    FRAME_BUFFER_COLOR3,
    FRAME_BUFFER_COLOR4,
    FRAME_BUFFER_COLOR5,
    FRAME_BUFFER_COLOR6,
    FRAME_BUFFER_COLOR7,
    FRAME_BUFFER_DEPTH,
    FRAME_BUFFER_SLOT_COUNT
};

// Up to eight colour attachments, used in order, and one depth attachment.
// Each attachment starts empty.
struct FrameBufferDesc
{
    void clear();
    // Checks against the device's capabilities; reports the first problem
    // when report is on.
    bool valid(bool report) const;
    // The common size of the non-empty slots; false when sizes differ or all
    // slots are empty.
    bool getDimensions(uint16_t& width, uint16_t& height) const;
    // The common sample count; false when counts differ or all slots are empty.
    bool getSamples(uint16_t& samples) const;

    FrameBufferAttachment slots[FRAME_BUFFER_SLOT_COUNT];
};

} // namespace cpr
