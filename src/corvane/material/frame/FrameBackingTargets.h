#pragma once

namespace cpr {
class Texture;
}

namespace vesk {

// What the reflection pass reads of the renderer's render targets. The
// renderer owns the targets and fills this record; materials only sample.
struct FrameBackingTargets
{
    // The scene's colour target; its size is the screen colour size.
    const cpr::Texture* mSceneColorTexture = nullptr;
    // One float channel of linear depth from the prepass (RF32).
    const cpr::Texture* mLinearDepthTexture = nullptr;
    // The 16 x 16 reduced depth (RGF32).
    const cpr::Texture* mReducedDepthTexture = nullptr;
};

} // namespace vesk
