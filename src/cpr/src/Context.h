#pragma once

#include <cstdint>

#include "cpr/src/PixelFormat.h"

namespace cpr {

// What the device can do, filled once when it is created. Before that it
// holds conservative defaults in which no pixel format is usable.
struct Context
{
    // What the device can do with one pixel format.
    struct FormatSupport
    {
        uint8_t texture;
        uint8_t sRGB;
        uint8_t renderTarget;
        uint8_t mipGeneration;
    };

    // Probes the current GL context.
    void init();

    const char* summary = "cpr render device\n"
                          "built " __DATE__ "\n"
                          "platform: Linux\n"
                          "API: OpenGL 3.2 core";
    uint8_t geometryShaders = false;
    uint8_t tessellationShaders = false;
    uint8_t computeShaders = false;
    uint8_t depthOnlyFrameBuffers = true;
    uint8_t sRGBFrameBuffers = true;
    uint8_t textures3D = true;
    FormatSupport formats[PIXEL_FORMAT_COUNT] = {};
    uint32_t maxTextureSize = 4096;
    uint16_t maxColorAttachments = 1;
    uint16_t maxAnisotropy = 2;
    uint16_t maxVertexUniforms = 128;
    uint16_t maxGeometryUniforms = 0;
    uint16_t maxPixelUniforms = 128;
    // Render-target textures are stored top row first (never on OpenGL).
    uint8_t renderTargetFlipY = true;
    // The most samples a render buffer may have (GL_MAX_SAMPLES).
    uint16_t maxSamples = 1;
    // VERTEX_FORMAT_UINT1010102N can be drawn from (GL 3.3, or its extension).
    uint8_t vertexFormat1010102 = false;
};

} // namespace cpr
