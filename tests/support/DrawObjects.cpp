/*
 * Provides shader texts, buffer and shader creation under gtest assertions, and small drawing
 * fixtures. CoverTriangle uploads one oversized triangle and creates a layout that ties it to a
 * shader. ColorTarget makes a frame buffer with a single colour buffer current for as long as the
 * object lives. readPixel and readPixelFloat copy one pixel from colour slot 0 of whatever frame
 * buffer is current. bufferContents reads a buffer's bytes through GL and binds back the earlier
 * copy-read binding.
 */
#include "support/DrawObjects.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "cpr/src/Render.h"
#include "support/DeviceObjects.h"

namespace corvane_test {

const char kColorVertex[] = "BEGIN_PARAMS\n"
                            "INPUT0(float2, vPosition)\n"
                            "INPUT1(float4, vColor)\n"
                            "OUTPUT0(float4, fColor)\n"
                            "END_PARAMS\n"
                            "{\n"
                            "    OUT_POSITION = float4(vPosition, 0.0, 1.0);\n"
                            "    fColor = vColor;\n"
                            "}\n";

const char kColorPixel[] = "BEGIN_PARAMS\n"
                           "INPUT0(float4, fColor)\n"
                           "OUTPUT_COLOR0(float4)\n"
                           "END_PARAMS\n"
                           "{\n"
                           "    OUT_COLOR0 = fColor;\n"
                           "}\n";

const char kPositionVertex[] = "BEGIN_PARAMS\n"
                               "INPUT0(float2, vPosition)\n"
                               "END_PARAMS\n"
                               "{\n"
                               "    OUT_POSITION = float4(vPosition, 0.0, 1.0);\n"
                               "}\n";

const char kUniformColorPixel[] = "uniform float4 uColor;\n"
                                  "BEGIN_PARAMS\n"
                                  "OUTPUT_COLOR0(float4)\n"
                                  "END_PARAMS\n"
                                  "{\n"
                                  "    OUT_COLOR0 = uColor;\n"
                                  "}\n";

void makeShader(cpr::Shader& shader, const char* vertex, const char* pixel)
{
    // On failure, ASSERT_TRUE returns only from this helper.
    ASSERT_TRUE(shader.create(vertex, pixel));
}

void makeBuffer(cpr::Buffer& buffer, const void* data, uint32_t size, uint8_t type)
{
    cpr::BufferDesc desc;
    desc.data = data;
    desc.size = size;
    desc.type = type;
    ASSERT_TRUE(buffer.create(desc));
}

std::vector<uint8_t> bufferContents(const cpr::Buffer& buffer)
{
    // The vector's size sets how many bytes GL copies, starting at offset 0.
    std::vector<uint8_t> bytes(buffer.getDesc().size);
    GLint bound = 0;
    // Index buffers belong to the bound vertex array: read through the
    // copy-read binding, which no vertex array records.
    glGetIntegerv(GL_COPY_READ_BUFFER_BINDING, &bound);
    glBindBuffer(GL_COPY_READ_BUFFER, buffer.getDelegate().getBuffer());
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(bytes.size()), bytes.data());
    // Binding back the earlier name leaves the copy-read binding as the caller had it.
    glBindBuffer(GL_COPY_READ_BUFFER, GLuint(bound));
    return bytes;
}

CoverTriangle::CoverTriangle(const cpr::Shader& shader)
{
    // The corners are (-1,-1), (3,-1) and (-1,3). The long edge follows x + y = 2 and passes
    // through (1,1), so the whole clip square from -1 to 1 lies inside the triangle.
    const float positions[] = {-1, -1, 3, -1, -1, 3};
    // Six floats, 24 bytes, with the default vertex buffer type.
    makeBuffer(mBuffer, positions, sizeof(positions));
    cpr::VertexLayoutDesc desc;
    // Attribute 0 holds two floats at offset 0, which matches the vPosition input of
    // kPositionVertex and kColorVertex.
    desc.add(0, cpr::VERTEX_FORMAT_FLOAT2, 0);
    EXPECT_TRUE(mLayout.create(desc, &shader, &mBuffer));
}

void CoverTriangle::draw()
{
    cpr::Render::setVertexLayout(&mLayout);
    // Three vertices draw the single triangle.
    cpr::Render::draw(3);
}

ColorTarget::ColorTarget(uint16_t width, uint16_t height, uint8_t format)
{
    makeRenderBuffer(mColor, width, height, format);
    // EXPECT_TRUE lets construction continue after a failure, and the frame buffer is made current
    // either way.
    EXPECT_TRUE(mFrameBuffer.create(frameBufferDesc({{cpr::FRAME_BUFFER_COLOR0, &mColor}})));
    cpr::Render::setFrameBuffer(&mFrameBuffer);
}

ColorTarget::~ColorTarget()
{
    // Null makes the display current again, whatever frame buffer was current before construction.
    cpr::Render::setFrameBuffer(nullptr);
}

std::vector<uint8_t> readPixel(int x, int y)
{
    // Four bytes hold one BGRA8 pixel.
    std::vector<uint8_t> pixel(4);
    cpr::Render::copyFrameBufferToMemory(pixel.data(), {x, y, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    return pixel;
}

std::vector<float> readPixelFloat(int x, int y)
{
    // Four floats hold one RGBAF32 pixel.
    std::vector<float> pixel(4);
    cpr::Render::copyFrameBufferToMemory(pixel.data(), {x, y, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    return pixel;
}

} // namespace corvane_test
