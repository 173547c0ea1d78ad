#pragma once

#include <cstdint>

namespace cpr {
class FrameBuffer;
}

namespace vesk {

class FrameBacking;
struct OculusInfo;

// How and where the post renderer presents one rendered view.
struct PostRenderOptions
{
    // One presentation bit (the viewport sets 1 << the document's stereo
    // mode), plus the eye being presented.
    enum Flag : uint32_t {
        FLAG_MONO = 1,
        FLAG_ANAGLYPH = 2, // red/cyan
        FLAG_CROSS_EYED = 4,
        FLAG_HEAD_MOUNTED = 8,
        FLAG_LEFT_EYE = 0x1000,
        FLAG_RIGHT_EYE = 0x2000,
    };

    PostRenderOptions();

    uint32_t mFlags;
    // Head-mounted presentation happens only when this is set and
    // FLAG_HEAD_MOUNTED is on.
    const OculusInfo* mOculusInfo;
    // The rendered image; nothing is drawn while null.
    FrameBacking* mSource;
    // Null is the display frame buffer.
    const cpr::FrameBuffer* mTarget;
    // Left, right, bottom, top in normalised device coordinates of the target.
    float mRect[4];
    // Merge the frame with the previous ones.
    bool mTemporalAA;
    // 1, or the l of a capture's l x l interleaved tiles and the one being
    // presented (the view's kernel cell), so that the grain is looked up
    // on the picture's pixels.
    uint32_t mTileGrid;
    uint32_t mTileIndex;
};

} // namespace vesk
