/*
 * Reads one texel of a texture through the GL pipeline. A lazily built probe holds a shader
 * program, an empty vertex array and a 1x1 colour render buffer attached to a frame buffer.
 * sampleTexture clears the device's shader and layout, then draws one triangle whose fragment
 * shader samples the texture at a given point and mip level. It copies the single pixel back as
 * four bytes and unbinds its own state. A GL context must be current.
 */
#include "support/TextureProbe.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/RenderBuffer.h"
#include "cpr/src/Texture.h"
#include "support/DeviceObjects.h"

namespace corvane_test {

namespace {

// One triangle that covers the whole frame buffer, made from the vertex
// index alone.
const char* const kVertexShader = R"(#version 150
void main()
{
    gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1), 0.0, 1.0);
}
)";

// textureLod samples an explicit mip level, so the result does not depend on derivatives;
// probePoint is in normalised texture coordinates and is the same for every fragment.
const char* const kFragmentShader = R"(#version 150
uniform sampler2D probeTexture;
uniform float probeLod;
uniform vec2 probePoint;
out vec4 probeColor;
void main()
{
    probeColor = textureLod(probeTexture, probePoint, probeLod);
}
)";

// A compile failure is recorded as a test failure, but the shader is still returned, so linking
// then fails as well.
GLuint compile(GLenum stage, const char* text)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    EXPECT_EQ(compiled, GL_TRUE) << "the probe's shader did not compile";
    return shader;
}

// Made once per process, like the context it lives in.
struct Probe
{
    Probe()
    {
        program = glCreateProgram();
        for (GLenum stage : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}) {
            const GLuint shader = compile(stage, stage == GL_VERTEX_SHADER ? kVertexShader : kFragmentShader);
            glAttachShader(program, shader);
            // Deleting after attaching only flags the shader; it stays alive while the program
            // holds it.
            glDeleteShader(shader);
        }
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << "the probe's program did not link";
        // A uniform the linker dropped gets location -1, which glUniform calls ignore.
        textureLocation = glGetUniformLocation(program, "probeTexture");
        lodLocation = glGetUniformLocation(program, "probeLod");
        pointLocation = glGetUniformLocation(program, "probePoint");
        // A core context draws only with a vertex array bound.
        glGenVertexArrays(1, &vertexArray);
        // One pixel is enough, since every fragment samples the same uniform point.
        makeRenderBuffer(color, 1, 1);
        EXPECT_TRUE(frameBuffer.create(frameBufferDesc({{cpr::FRAME_BUFFER_COLOR0, &color}})));
    }

    GLuint program = 0;
    GLint textureLocation = -1;
    GLint lodLocation = -1;
    GLint pointLocation = -1;
    GLuint vertexArray = 0;
    cpr::RenderBuffer color;
    cpr::FrameBuffer frameBuffer;
};

Probe& probe()
{
    // Built on the first call, which needs a current context, and never deleted, so no destructor
    // releases its GL objects at exit.
    static Probe* sProbe = new Probe();
    return *sProbe;
}

} // namespace

std::array<uint8_t, 4> sampleTexture(const cpr::Texture& texture, float lod, std::array<float, 2> point)
{
    Probe& current = probe();
    // The probe draws with GL directly: the device lets its program and
    // layout go first, so that what it records stays true afterwards.
    cpr::Render::setShader(nullptr);
    cpr::Render::setVertexLayout(nullptr);
    // Renders into the probe's 1x1 frame buffer.
    cpr::Render::setFrameBuffer(&current.frameBuffer);
    glUseProgram(current.program);
    glUniform1f(current.lodLocation, lod);
    glUniform2f(current.pointLocation, point[0], point[1]);
    // The texture is bound through Render on sProbeUnit and tied to the sampler uniform.
    cpr::Render::bindTexture(sProbeUnit, &texture, current.textureLocation);
    glBindVertexArray(current.vertexArray);
    // gl_VertexID 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), a triangle that covers the whole
    // clip square.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::array<uint8_t, 4> pixel = {};
    // Reads the single pixel back from colour attachment 0 as four bytes.
    cpr::Render::copyFrameBufferToMemory(pixel.data(), {0, 0, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    // Unbinds the probe's own GL state and restores the default frame buffer, so later drawing
    // through Render does not inherit it.
    glBindVertexArray(0);
    glUseProgram(0);
    cpr::Render::setFrameBuffer(nullptr);
    return pixel;
}

} // namespace corvane_test
