#pragma once

#include <cstdint>
#include <vector>

#include "cpr/src/Buffer.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/PixelFormat.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Shader.h"
#include "cpr/src/VertexLayout.h"

namespace corvane_test {

// Shader texts in the dialect for tests that draw.
// Clip-space position (float2) in attribute 0 and a colour in attribute 1.
extern const char kColorVertex[];
// The colour of kColorVertex.
extern const char kColorPixel[];
// Clip-space position (float2) in attribute 0 only.
extern const char kPositionVertex[];
// The uniform colour uColor.
extern const char kUniformColorPixel[];

// Creates them, failing the test when they cannot be.
void makeShader(cpr::Shader& shader, const char* vertex, const char* pixel);
void makeBuffer(cpr::Buffer& buffer, const void* data, uint32_t size, uint8_t type = cpr::BUFFER_VERTEX);
// The bytes GL holds in a buffer (of its description's size), read without
// changing any binding a vertex array records.
std::vector<uint8_t> bufferContents(const cpr::Buffer& buffer);

// A triangle that covers the whole frame buffer, its positions in
// attribute 0, drawn with any shader whose vertex stage reads them.
class CoverTriangle
{
public:
    explicit CoverTriangle(const cpr::Shader& shader);
    // Makes its layout current and draws.
    void draw();

    cpr::Buffer mBuffer;
    cpr::VertexLayout mLayout;
};

// A frame buffer of our own with one colour buffer; current while the
// object lives, then the display is current again.
class ColorTarget
{
public:
    ColorTarget(uint16_t width, uint16_t height, uint8_t format = cpr::PIXEL_FORMAT_BGRA8);
    ~ColorTarget();

    cpr::RenderBuffer mColor;
    cpr::FrameBuffer mFrameBuffer;
};

// The pixel at a point of colour slot 0 of the current frame buffer: B, G,
// R, A bytes for BGRA8, and R, G, B, A floats for RGBAF32.
std::vector<uint8_t> readPixel(int x, int y);
std::vector<float> readPixelFloat(int x, int y);

} // namespace corvane_test
