#pragma once

#include "cpr/src/BlendState.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/DrawPace.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/RasterState.h"
#include "cpr/src/Rect.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Shader.h"
#include "cpr/src/StateStack.h"
#include "cpr/src/TextureUnits.h"
#include "cpr/src/VertexLayout.h"
#include "cpr/src/opengl/GLDraw.h"

namespace cpr {

// The state of the one render device, built in static storage by
// Render::create and never destroyed. Only Render works on it.
struct RenderImpl
{
    const VertexLayout* mVertexLayout = nullptr;
    GLDraw mDraw;
    DrawPace mPace;
    // A created shader or null; the parameter setters address its table.
    const Shader* mShader = nullptr;
    // Never null once created: the display frame buffer when no other is set.
    const FrameBuffer* mFrameBuffer = nullptr;
    // The window's own frame buffer (GL name 0) and its two buffers.
    FrameBuffer mDisplayFrameBuffer;
    RenderBuffer mDisplayColor;
    RenderBuffer mDisplayDepth;
    Rect mFrameBufferRect = {};
    Rect mViewRect = {};
    Rect mScissorRect = {};
    StateStack<BlendState> mBlendStack{"blend state"};
    StateStack<RasterState> mRasterStack{"raster state"};
    StateStack<DepthStencilState> mDepthStencilStack{"depth-stencil state"};
    float mBlendColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    TextureUnits mTextureUnits;
};

} // namespace cpr
