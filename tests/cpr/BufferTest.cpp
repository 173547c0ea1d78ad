#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "cpr/src/Buffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/VertexLayout.h"
#include "support/DrawObjects.h"
#include "support/ErrorRecorder.h"
#include "support/GLTest.h"

using cpr::Buffer;
using cpr::BufferDesc;
using corvane_test::ErrorRecorder;
using Strings = std::vector<std::string>;

namespace {

class BufferGL : public corvane_test::GLTest
{
protected:
    static GLint binding(GLenum name)
    {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    // A parameter of a GL buffer, read through the target it was made for.
    static GLint parameter(const Buffer& buffer, GLenum name)
    {
        const GLenum target = buffer.getDelegate().getTarget();
        const GLint vertexArray = binding(GL_VERTEX_ARRAY_BINDING);
        glBindVertexArray(0);
        GLint value = -1;
        glBindBuffer(target, buffer.getDelegate().getBuffer());
        glGetBufferParameteriv(target, name, &value);
        glBindVertexArray(GLuint(vertexArray));
        return value;
    }
};

BufferDesc bufferDesc(const void* data, uint32_t size, uint8_t usage, uint8_t type)
{
    BufferDesc desc;
    desc.data = data;
    desc.size = size;
    desc.usage = usage;
    desc.type = type;
    return desc;
}

// Makes the driver's uploads fail as they do when it has no memory left:
// glBufferData stores nothing and the next glGetError answers
// GL_OUT_OF_MEMORY. The driver's own glGetError answers otherwise (epoxy's
// pointer may still be its resolver, which would write over ours).
class OutOfMemory
{
public:
    OutOfMemory() : mBufferData(epoxy_glBufferData), mGetError(epoxy_glGetError)
    {
        sDriverGetError = reinterpret_cast<PFNGLGETERRORPROC>(SDL_GL_GetProcAddress("glGetError"));
        epoxy_glBufferData = &bufferData;
        epoxy_glGetError = &getError;
    }
    ~OutOfMemory()
    {
        epoxy_glBufferData = mBufferData;
        epoxy_glGetError = mGetError;
        sPending = false;
    }
    OutOfMemory(const OutOfMemory&) = delete;
    OutOfMemory& operator=(const OutOfMemory&) = delete;

private:
    static void bufferData(GLenum, GLsizeiptr, const void*, GLenum) { sPending = true; }
    static GLenum getError()
    {
        if (!sPending)
            return sDriverGetError();
        sPending = false;
        return GL_OUT_OF_MEMORY;
    }

    static inline bool sPending = false;
    static inline PFNGLGETERRORPROC sDriverGetError = nullptr;
    PFNGLBUFFERDATAPROC mBufferData;
    PFNGLGETERRORPROC mGetError;
};

} // namespace

TEST(BufferDesc, InvalidDescriptionsAreReported)
{
    const BufferDesc defaults;
    EXPECT_EQ(defaults.data, nullptr);
    EXPECT_EQ(defaults.size, 0u);
    EXPECT_EQ(defaults.usage, 0);
    EXPECT_EQ(defaults.type, cpr::BUFFER_VERTEX);
    const struct {
        BufferDesc desc;
        const char* message;
    } cases[] = {
        {bufferDesc(nullptr, 0, 0, cpr::BUFFER_VERTEX), "invalid buffer size, buffer size must be positive and nonzero"},
        {bufferDesc(nullptr, 4, 3, cpr::BUFFER_VERTEX), "invalid usage specified"},
        {bufferDesc(nullptr, 4, 0, 2), "invalid type specified"},
        {bufferDesc(nullptr, 4, 2, cpr::BUFFER_INDEX), nullptr},
    };
    for (const auto& test : cases) {
        ErrorRecorder recorder;
        EXPECT_EQ(test.desc.valid(false), test.message == nullptr);
        EXPECT_TRUE(recorder.reports().empty());
        EXPECT_EQ(test.desc.valid(true), test.message == nullptr);
        EXPECT_EQ(recorder.messages(), test.message ? Strings{test.message} : Strings{});
    }
}

TEST_F(BufferGL, UsageChoosesStaticOrStreamedData)
{
    const uint16_t data[] = {1, 2, 3, 4, 5, 6};
    const struct {
        uint8_t usage;
        uint8_t type;
        GLenum glUsage;
        GLenum target;
    } cases[] = {
        {0, cpr::BUFFER_VERTEX, GL_STATIC_DRAW, GL_ARRAY_BUFFER},
        {1, cpr::BUFFER_VERTEX, GL_STATIC_DRAW, GL_ARRAY_BUFFER},
        {2, cpr::BUFFER_VERTEX, GL_STREAM_DRAW, GL_ARRAY_BUFFER},
        {0, cpr::BUFFER_INDEX, GL_STATIC_DRAW, GL_ELEMENT_ARRAY_BUFFER},
    };
    for (const auto& test : cases) {
        Buffer buffer;
        EXPECT_FALSE(buffer.valid(false));
        ASSERT_TRUE(buffer.create(bufferDesc(data, sizeof(data), test.usage, test.type)));
        EXPECT_TRUE(buffer.valid(true));
        EXPECT_EQ(buffer.getDesc().size, sizeof(data));
        EXPECT_EQ(buffer.getDelegate().getTarget(), test.target);
        EXPECT_EQ(parameter(buffer, GL_BUFFER_USAGE), GLint(test.glUsage)) << int(test.usage);
        EXPECT_EQ(parameter(buffer, GL_BUFFER_SIZE), GLint(sizeof(data)));
    }
    // Without data the contents are undefined, but the buffer exists.
    Buffer empty;
    EXPECT_TRUE(empty.create(bufferDesc(nullptr, 64, 0, cpr::BUFFER_VERTEX)));
    EXPECT_EQ(parameter(empty, GL_BUFFER_SIZE), 64);
}

TEST_F(BufferGL, AFailedCreateLeavesNoBuffer)
{
    const float data[4] = {};
    Buffer buffer;
    ASSERT_TRUE(buffer.create(bufferDesc(data, sizeof(data), 0, cpr::BUFFER_VERTEX)));
    const GLuint name = buffer.getDelegate().getBuffer();
    ErrorRecorder recorder;
    EXPECT_FALSE(buffer.create(bufferDesc(data, sizeof(data), 3, cpr::BUFFER_VERTEX)));
    EXPECT_EQ(recorder.messages(), (Strings{"invalid usage specified", "invalid buffer descriptor"}));
    EXPECT_EQ(recorder.reports()[1].function, "create");
    EXPECT_FALSE(glIsBuffer(name));
    EXPECT_EQ(buffer.getDesc().size, 0u);
    recorder.clear();
    EXPECT_FALSE(buffer.valid(true));
    EXPECT_EQ(recorder.messages(),
              (Strings{"invalid buffer size, buffer size must be positive and nonzero", "invalid buffer descriptor"}));
    EXPECT_EQ(recorder.reports()[1].function, "valid");
}

TEST_F(BufferGL, RunningOutOfMemoryIsReported)
{
    const float data[4] = {};
    Buffer keep;
    corvane_test::makeBuffer(keep, data, sizeof(data));
    cpr::VertexLayoutDesc desc;
    desc.add(0, cpr::VERTEX_FORMAT_FLOAT4, 0);
    cpr::Shader shader;
    corvane_test::makeShader(shader, corvane_test::kPositionVertex, corvane_test::kUniformColorPixel);
    cpr::VertexLayout layout;
    ASSERT_TRUE(layout.create(desc, &shader, &keep));
    cpr::Render::setVertexLayout(&layout);

    Buffer buffer;
    ErrorRecorder recorder;
    {
        OutOfMemory noMemory;
        EXPECT_FALSE(buffer.create(bufferDesc(nullptr, 1024, 0, cpr::BUFFER_INDEX)));
    }
    EXPECT_EQ(recorder.messages(),
              (Strings{"out of memory, cannot allocate 1024 bytes for the buffer", "delegate creation failed"}));
    EXPECT_FALSE(buffer.valid(false));
    EXPECT_EQ(buffer.getDelegate().getBuffer(), 0u);
    EXPECT_EQ(binding(GL_VERTEX_ARRAY_BINDING), GLint(layout.getDelegate().getName()));
}

TEST_F(BufferGL, CreatingABufferKeepsTheBoundLayoutAndItsIndexBuffer)
{
    const uint16_t indices[] = {0, 1, 2};
    const float positions[] = {0, 0, 1, 0, 0, 1};
    Buffer index, vertex;
    corvane_test::makeBuffer(index, indices, sizeof(indices), cpr::BUFFER_INDEX);
    corvane_test::makeBuffer(vertex, positions, sizeof(positions));
    cpr::Shader shader;
    corvane_test::makeShader(shader, corvane_test::kPositionVertex, corvane_test::kUniformColorPixel);
    cpr::VertexLayoutDesc desc;
    desc.add(0, cpr::VERTEX_FORMAT_FLOAT2, 0);
    desc.indexFormat = cpr::INDEX_FORMAT_16;
    cpr::VertexLayout layout;
    ASSERT_TRUE(layout.create(desc, &shader, &index, &vertex));
    cpr::Render::setVertexLayout(&layout);
    for (uint8_t type : {cpr::BUFFER_INDEX, cpr::BUFFER_VERTEX}) {
        Buffer other;
        corvane_test::makeBuffer(other, indices, sizeof(indices), type);
        EXPECT_EQ(binding(GL_VERTEX_ARRAY_BINDING), GLint(layout.getDelegate().getName()));
        EXPECT_EQ(binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), GLint(index.getDelegate().getBuffer()));
    }
}
