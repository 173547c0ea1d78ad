#pragma once

#include <cstdint>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/ShaderProgram.h"
#include "corvane/platform/resource/ShaderProgramDesc.h"
#include "corvane/platform/resource/TextureFile.h"
#include "corvane/render/OverlayQuad.h"
#include "cpr/src/BlendState.h"
#include "cpr/src/DepthStencilState.h"

namespace vesk {

struct WatermarkRenderOptions;

// The logo in a corner of the current view rectangle, over the viewport
// after presentation and over every sample of a capture. It is placed in
// normalised coordinates of the view rectangle, whatever projection is
// current, and drawn at its texture's size divided by a power of two. A
// missing logo image or shader draws nothing.
class WatermarkRender
{
public:
    // The largest shift that halves a size; more counts as this.
    static constexpr int32_t sMaxScaleShift = 31;
    // RGBA by [dark][part]: part 0 the name, 1 the two-tone accent.
    static constexpr float sColors[2][2][4] = {{{1.0f, 1.0f, 1.0f, 0.7f}, {1.0f, 0.0f, 0.0625f, 0.7f}},
                                               {{0.0f, 0.0f, 0.0f, 0.95f}, {0.25f, 0.0f, 0.015625f, 0.7f}}};

    // The logo's program.
    static const ShaderProgramDesc sProgram;

    WatermarkRender();

    // Into the current frame buffer and view rectangle; whether to draw at
    // all is the caller's decision.
    void draw(const WatermarkRenderOptions& options) const;

private:
    TextureFile mLogo;
    ShaderProgram mProgram;
    OverlayQuad mQuad;
    cpr::BlendState mBlendState;
    cpr::DepthStencilState mDepthState;
};

} // namespace vesk
