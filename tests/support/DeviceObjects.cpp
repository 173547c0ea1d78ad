#include "support/DeviceObjects.h"

#include <gtest/gtest.h>

#include "cpr/src/RenderBuffer.h"

namespace corvane_test {

cpr::RenderBufferDesc renderBufferDesc(uint16_t width, uint16_t height, uint8_t format, uint16_t samples, bool sRGB)
{
    cpr::RenderBufferDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.samples = samples;
    desc.sRGB = sRGB;
    return desc;
}

void makeRenderBuffer(cpr::RenderBuffer& buffer, uint16_t width, uint16_t height, uint8_t format, uint16_t samples,
                      bool sRGB)
{
    ASSERT_TRUE(buffer.create(renderBufferDesc(width, height, format, samples, sRGB)))
        << width << "x" << height << " " << cpr::PixelFormatNames[format];
}

cpr::FrameBufferDesc frameBufferDesc(std::initializer_list<std::pair<uint32_t, const cpr::RenderBuffer*>> slots)
{
    cpr::FrameBufferDesc desc;
    for (const auto& slot : slots)
        desc.slots[slot.first].renderBuffer = slot.second;
    return desc;
}

} // namespace corvane_test
