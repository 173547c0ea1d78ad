// The offscreen context and render device of a benchmark program.
#pragma once

#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/Texture.h"
#include "toolsupport/ToolDevice.h"

namespace corvane_bench {

// Made once and kept until the process exits; false when there is none.
inline bool haveDevice()
{
    static const bool sReady = vesk::openToolDevice("benchmark") != nullptr;
    return sReady;
}

// An sRGB colour target of a window's size, as the GUI draws into.
struct RenderTarget
{
    cpr::Texture color;
    cpr::FrameBuffer frameBuffer;

    // False when the device refused either.
    bool create(int width, int height)
    {
        cpr::TextureDesc desc;
        desc.width = width;
        desc.height = height;
        desc.sRGB = true;
        desc.renderTarget = true;
        cpr::FrameBufferDesc target;
        target.slots[cpr::FRAME_BUFFER_COLOR0].texture = &color;
        return color.create(desc, nullptr) && frameBuffer.create(target);
    }
};

} // namespace corvane_bench
