/*
 * Tests cpr::Buffer creation against a live GL context: description validation and its reports,
 * the GL usage and target each description picks, and what a failed creation leaves behind.
 * DriverRefusal makes the driver fail at a chosen step (bind, allocate or map), so the tests can
 * check the failure kind, the logged messages and that no other buffer's data changes.
 * AddressSpaceLimit and InstalledAddressSpace cap and measure the process's address space. They
 * check that a buffer which would eat into the driver's reserve is refused before any GL call,
 * that repeated refusals are logged once, and that the process maps are read rarely.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include "cpr/src/AddressSpace.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/BufferFill.h"
#include "cpr/src/Render.h"
#include "cpr/src/VertexLayout.h"
#include "support/AddressSpaceLimit.h"
#include "support/InstalledAddressSpace.h"
#include "support/DriverRefusal.h"
#include "support/DrawObjects.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"

using cpr::Buffer;
using cpr::BufferDesc;
using corvane_test::DriverRefusal;
using corvane_test::ErrorRecorder;
using Strings = std::vector<std::string>;

namespace {

class BufferGL : public corvane_test::GLTest
{
protected:
    // Starts at -1, so a query that writes nothing shows up as a value no binding has.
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
        // Unbinds the vertex array first because the element-array binding belongs to vertex-array
        // state: binding an index buffer while a layout's array is bound would replace that
        // layout's index buffer. The previous array is bound again before returning.
        const GLint vertexArray = binding(GL_VERTEX_ARRAY_BINDING);
        glBindVertexArray(0);
        GLint value = -1;
        glBindBuffer(target, buffer.getDelegate().getBuffer());
        glGetBufferParameteriv(target, name, &value);
        glBindVertexArray(GLuint(vertexArray));
        return value;
    }
};

// Sets the four fields in the order data, size, usage, type, leaving the other fields at
// BufferDesc's defaults.
BufferDesc bufferDesc(const void* data, uint32_t size, uint8_t usage, uint8_t type)
{
    BufferDesc desc;
    desc.data = data;
    desc.size = size;
    desc.usage = usage;
    desc.type = type;
    return desc;
}

// The contents of a buffer that a fill writes: every byte the same.
class SameBytes final : public cpr::BufferFill
{
public:
    SameBytes(uint8_t value, uint32_t size) : mValue(value), mSize(size) {}
    // Writes exactly mSize bytes of mValue at contents. The tests build it with the same size as
    // the buffer description.
    void fill(void* contents) const override { std::memset(contents, mValue, mSize); }

private:
    uint8_t mValue;
    uint32_t mSize;
};

} // namespace

TEST(BufferDesc, InvalidDescriptionsAreReported)
{
    // A default description has no data, size 0, usage 0 and the vertex type, which is exactly the
    // first row below, so a default description fails on its size.
    const BufferDesc defaults;
    EXPECT_EQ(defaults.data, nullptr);
    EXPECT_EQ(defaults.size, 0u);
    EXPECT_EQ(defaults.usage, 0);
    EXPECT_EQ(defaults.type, cpr::BUFFER_VERTEX);
    // Each row gives the message valid(true) reports, or nullptr for a valid description. Usage 3
    // and type 2 are out of range, while usage 2 with the index type is accepted even without
    // data.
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
        // valid(false) gives the same answer without recording anything; only valid(true) records
        // the message, and records it once.
        EXPECT_EQ(test.desc.valid(false), test.message == nullptr);
        EXPECT_TRUE(recorder.reports().empty());
        EXPECT_EQ(test.desc.valid(true), test.message == nullptr);
        EXPECT_EQ(recorder.messages(), test.message ? Strings{test.message} : Strings{});
    }
}

TEST_F(BufferGL, UsageChoosesStaticOrStreamedData)
{
    const uint16_t data[] = {1, 2, 3, 4, 5, 6};
    // Usages 0 and 1 both give GL_STATIC_DRAW and usage 2 gives GL_STREAM_DRAW. The type alone
    // picks the target: index buffers use the element-array target.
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
        // A buffer that was never created fails validation.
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
    // Keeps the GL name so the test can check that the failed recreate deleted the earlier buffer
    // object.
    const GLuint name = buffer.getDelegate().getBuffer();
    ErrorRecorder recorder;
    // Usage 3 is invalid, so the recreate fails; it reports the usage error first and then
    // create's summary.
    EXPECT_FALSE(buffer.create(bufferDesc(data, sizeof(data), 3, cpr::BUFFER_VERTEX)));
    EXPECT_EQ(recorder.messages(), (Strings{"invalid usage specified", "invalid buffer descriptor"}));
    EXPECT_EQ(recorder.reports()[1].function, "create");
    EXPECT_FALSE(glIsBuffer(name));
    EXPECT_EQ(buffer.getDesc().size, 0u);
    recorder.clear();
    // The failure also reset the description, so size reads 0, and validation now reports the size
    // error followed by valid's own summary.
    EXPECT_FALSE(buffer.valid(true));
    EXPECT_EQ(recorder.messages(),
              (Strings{"invalid buffer size, buffer size must be positive and nonzero", "invalid buffer descriptor"}));
    EXPECT_EQ(recorder.reports()[1].function, "valid");
}

TEST_F(BufferGL, RunningOutOfMemoryIsReported)
{
    const float data[4] = {};
    // A layout is bound before the failing create so the last check can show the failed create
    // leaves that vertex array bound.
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
        // Makes the driver answer the allocation with GL_OUT_OF_MEMORY, whose code 0x0505 appears
        // in the first message. The scope ends the refusal before the checks run.
        DriverRefusal noMemory(DriverRefusal::STEP_ALLOCATE);
        EXPECT_FALSE(buffer.create(bufferDesc(nullptr, 1024, 0, cpr::BUFFER_INDEX)));
    }
    // Three reports, in order: the GL error at its step, the out-of-memory reason with the
    // requested 1024 bytes, and the delegate's summary.
    EXPECT_EQ(recorder.messages(),
              (Strings{"GL error 0x0505 while allocating the buffer",
                       "out of memory, cannot allocate 1024 bytes for the buffer", "delegate creation failed"}));
    EXPECT_FALSE(buffer.valid(false));
    // A failed create leaves no GL name in the delegate.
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
    // For both types, making another buffer must leave the layout's vertex array bound and,
    // through it, the layout's own index buffer, since the element binding read here belongs to
    // the bound vertex array.
    for (uint8_t type : {cpr::BUFFER_INDEX, cpr::BUFFER_VERTEX}) {
        Buffer other;
        corvane_test::makeBuffer(other, indices, sizeof(indices), type);
        EXPECT_EQ(binding(GL_VERTEX_ARRAY_BINDING), GLint(layout.getDelegate().getName()));
        EXPECT_EQ(binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), GLint(index.getDelegate().getBuffer()));
    }
}

// A driver short of memory refuses at any step, the bind included (where it
// makes the buffer object): the buffer is then not made, the data goes
// nowhere (not into the buffer bound before, another object's), and the
// failure says whether memory ran out.
TEST_F(BufferGL, ABufferTheDriverRefusesIsNeverFilledAndSaysWhy)
{
    constexpr uint32_t size = 16;
    const std::vector<uint8_t> old(size, 0x11), fresh(size, 0x22);
    const SameBytes fill(0x22, size);
    const std::string outOfMemory = "out of memory, cannot allocate 16 bytes for the buffer";
    // Each row picks the refused step, how many buffers the driver allows first, the GL error, the
    // type, and whether contents come from a fill or from data. A GL_OUT_OF_MEMORY refusal is
    // classed CREATE_FAILURE_OUT_OF_MEMORY and adds the out-of-memory message. The other errors,
    // 0x0502 and 0x0501, are classed CREATE_FAILURE_REFUSED and log two messages. Rows with
    // allowed 1 let this buffer through, so creation succeeds with no messages.
    const struct {
        DriverRefusal::Step step;
        unsigned allowed;
        unsigned error;
        uint8_t type;
        bool filled;
        cpr::CreateFailure failure;
        Strings messages;
    } cases[] = {
        {DriverRefusal::STEP_BIND, 0, GL_OUT_OF_MEMORY, cpr::BUFFER_VERTEX, false, cpr::CREATE_FAILURE_OUT_OF_MEMORY,
         {"GL error 0x0505 while binding the buffer", outOfMemory, "delegate creation failed"}},
        {DriverRefusal::STEP_BIND, 0, GL_OUT_OF_MEMORY, cpr::BUFFER_INDEX, true, cpr::CREATE_FAILURE_OUT_OF_MEMORY,
         {"GL error 0x0505 while binding the buffer", outOfMemory, "delegate creation failed"}},
        {DriverRefusal::STEP_ALLOCATE, 0, GL_OUT_OF_MEMORY, cpr::BUFFER_INDEX, false,
         cpr::CREATE_FAILURE_OUT_OF_MEMORY,
         {"GL error 0x0505 while allocating the buffer", outOfMemory, "delegate creation failed"}},
        {DriverRefusal::STEP_MAP, 0, GL_OUT_OF_MEMORY, cpr::BUFFER_VERTEX, true, cpr::CREATE_FAILURE_OUT_OF_MEMORY,
         {"GL error 0x0505 while mapping the buffer", outOfMemory, "delegate creation failed"}},
        {DriverRefusal::STEP_BIND, 0, GL_INVALID_OPERATION, cpr::BUFFER_INDEX, false, cpr::CREATE_FAILURE_REFUSED,
         {"GL error 0x0502 while binding the buffer", "delegate creation failed"}},
        {DriverRefusal::STEP_MAP, 0, GL_INVALID_VALUE, cpr::BUFFER_INDEX, true, cpr::CREATE_FAILURE_REFUSED,
         {"GL error 0x0501 while mapping the buffer", "delegate creation failed"}},
        // The driver refuses only the buffer after this one.
        {DriverRefusal::STEP_BIND, 1, GL_OUT_OF_MEMORY, cpr::BUFFER_INDEX, true, cpr::CREATE_FAILURE_NONE, {}},
        {DriverRefusal::STEP_MAP, 1, GL_OUT_OF_MEMORY, cpr::BUFFER_VERTEX, true, cpr::CREATE_FAILURE_NONE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", error " << c.error << ", type " << int(c.type)
                                        << (c.filled ? ", filled" : ", data"));
        // The last buffer made stays bound to its target.
        Buffer before;
        // A buffer of the same type holding 0x11 bytes is made just before, so any data written
        // through the wrong binding would show up in it.
        corvane_test::makeBuffer(before, old.data(), size, c.type);
        Buffer buffer;
        // Starts at REFUSED so that the successful rows prove create writes CREATE_FAILURE_NONE
        // rather than leaving the value untouched.
        cpr::CreateFailure failure = cpr::CREATE_FAILURE_REFUSED;
        ErrorRecorder recorder;
        bool created = false;
        {
            DriverRefusal refusal(c.step, c.allowed, c.error);
            // A filled row passes no data and the SameBytes fill, which writes the same 0x22 bytes
            // that fresh holds, so both paths are checked against one expected content.
            const BufferDesc desc = bufferDesc(c.filled ? nullptr : fresh.data(), size, 0, c.type);
            created = c.filled ? buffer.create(desc, fill, &failure) : buffer.create(desc, &failure);
            // The refusal fires once when allowed is 0 and never when allowed is 1.
            EXPECT_EQ(refusal.refusals(), c.allowed == 0 ? 1u : 0u);
        }
        EXPECT_EQ(created, c.failure == cpr::CREATE_FAILURE_NONE);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(recorder.messages(), c.messages);
        EXPECT_EQ(corvane_test::bufferContents(before), old) << "the buffer bound before is untouched";
        if (created)
            EXPECT_EQ(corvane_test::bufferContents(buffer), fresh);
        else
            EXPECT_EQ(buffer.getDelegate().getBuffer(), 0u);
        // No GL error may be left pending once the failure has been handled.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Under an address-space limit (ulimit -v) a driver may fail inside a call
// instead of reporting: a buffer that would leave it less than its reserve
// is refused, as out of memory, before GL is asked for anything.
TEST_F(BufferGL, ABufferThatWouldLeaveTooLittleAddressSpaceIsRefusedBeforeTheDriver)
{
    // slack is 16 MiB, 16777216 bytes, and the limit sits that far above the driver reserve. A
    // 1024-byte buffer fits, while one of twice the slack, 33554432 bytes, would leave less than
    // the reserve.
    constexpr uint64_t slack = uint64_t(16) << 20;
    const std::vector<uint8_t> bytes(size_t(slack) * 2, 0x33);
    const struct {
        uint32_t size;
        bool created;
    } cases[] = {{1024, true}, {uint32_t(slack) * 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Buffer buffer;
        cpr::CreateFailure failure = cpr::CREATE_FAILURE_NONE;
        ErrorRecorder recorder;
        bool created = false;
        size_t generated = 0;
        {
            corvane_test::GLCallRecorder calls;
            {
                const corvane_test::AddressSpaceLimit limit(cpr::AddressSpace::sDriverReserve + slack);
                created = buffer.create(bufferDesc(bytes.data(), c.size, 0, cpr::BUFFER_VERTEX), &failure);
            }
            // Counting glGenBuffers shows whether GL was asked for an object: once for a created
            // buffer, never for a refused one.
            generated = calls.count("glGenBuffers");
        }
        EXPECT_EQ(created, c.created);
        EXPECT_EQ(failure, c.created ? cpr::CREATE_FAILURE_NONE : cpr::CREATE_FAILURE_OUT_OF_MEMORY);
        EXPECT_EQ(generated, c.created ? 1u : 0u);
        // The reserve appears in the message in MiB, as sDriverReserve shifted right by 20.
        EXPECT_EQ(recorder.messages(),
                  c.created ? Strings{}
                            : Strings{"out of memory, 33554432 bytes for the buffer would leave under " +
                                      std::to_string(cpr::AddressSpace::sDriverReserve >> 20) +
                                      " MiB of address space"});
    }
}

// A buffer refused for room is asked for again each frame: the refusal is
// logged once until a buffer is made again, whatever the sizes between.
TEST_F(BufferGL, ARefusedBufferIsLoggedOnceUntilOneIsMade)
{
    // Each row is a sequence of sizes made one after another under one limit. Traced, second row:
    // the first 32 MiB buffer is refused and logged, and the slack + 1 buffer logs nothing. The
    // 1024-byte buffer is made and ends the run, so the next 32 MiB refusal is logged again and
    // the last one is silent, two messages in all.
    constexpr uint64_t slack = uint64_t(16) << 20;
    const std::vector<uint8_t> bytes(size_t(slack) * 2, 0x21);
    const std::string refusal = " bytes for the buffer would leave under " +
                                std::to_string(cpr::AddressSpace::sDriverReserve >> 20) + " MiB of address space";
    const struct {
        std::vector<uint32_t> sizes;
        Strings logged;
    } cases[] = {
        {{uint32_t(slack) * 2, uint32_t(slack) * 2, uint32_t(slack) * 2},
         {"out of memory, 33554432" + refusal}},
        {{uint32_t(slack) * 2, uint32_t(slack) + 1, 1024, uint32_t(slack) * 2, uint32_t(slack) * 2},
         {"out of memory, 33554432" + refusal, "out of memory, 33554432" + refusal}},
        {{1024, uint32_t(slack) * 2, 1024, uint32_t(slack) * 2, 1024}, {"out of memory, 33554432" + refusal,
                                                                        "out of memory, 33554432" + refusal}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sizes.size());
        const corvane_test::InstalledAddressSpace installed(cpr::AddressSpace::sProcessMaps);
        ErrorRecorder recorder;
        {
            const corvane_test::AddressSpaceLimit limit(cpr::AddressSpace::sDriverReserve + slack);
            for (const uint32_t size : c.sizes) {
                Buffer buffer;
                // The result of create is ignored; only the log is checked.
                buffer.create(bufferDesc(bytes.data(), size, 0, cpr::BUFFER_VERTEX));
            }
        }
        EXPECT_EQ(recorder.messages(), c.logged);
    }
}

// A model of many small parts makes two buffers a part: what the process
// maps is read far less often than once a buffer.
TEST_F(BufferGL, ManySmallBuffersUnderALimitThatNeverBitesTakeFewReadings)
{
    const std::vector<uint8_t> bytes(4096, 0x5a);
    const uint32_t sizes[] = {36, 144, 4096};
    for (const uint32_t size : sizes) {
        SCOPED_TRACE(size);
        constexpr unsigned count = 500;
        const corvane_test::InstalledAddressSpace installed(cpr::AddressSpace::sProcessMaps);
        std::vector<Buffer> buffers(count);
        unsigned created = 0;
        {
            // A 1 GiB limit lies far above 500 buffers of at most 4096 bytes, about 2 MB in all,
            // so no create is refused.
            const corvane_test::AddressSpaceLimit limit(uint64_t(1) << 30);
            for (Buffer& buffer : buffers)
                created += buffer.create(bufferDesc(bytes.data(), size, 0, cpr::BUFFER_VERTEX)) ? 1 : 0;
        }
        EXPECT_EQ(created, count);
        // At most count / 100 readings of what the process maps, that is 5 for 500 buffers, as
        // counted by the installed space.
        EXPECT_LE(installed.space().getReadings(), count / 100);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Without /proc nothing tells how close the limit is: buffers are made as
// without a limit, even one that the check would refuse, and that is
// reported once.
TEST_F(BufferGL, UnderALimitABufferIsNotRefusedWhenWhatTheProcessMapsCannotBeRead)
{
    constexpr uint64_t slack = uint64_t(16) << 20;
    const std::vector<uint8_t> bytes(size_t(slack) * 2, 0x44);
    const uint32_t sizes[] = {uint32_t(slack) * 2, 1024, 1024};
    // A path that does not exist makes the process maps unreadable.
    const corvane_test::InstalledAddressSpace installed("/nonexistent/statm");
    ErrorRecorder recorder;
    Buffer buffers[3];
    {
        const corvane_test::AddressSpaceLimit limit(cpr::AddressSpace::sDriverReserve + slack);
        for (size_t i = 0; i < 3; ++i) {
            // Starts at OUT_OF_MEMORY so each check shows that create set it to NONE.
            cpr::CreateFailure failure = cpr::CREATE_FAILURE_OUT_OF_MEMORY;
            // The first size, 32 MiB, is one the readable check refuses under this limit, yet here
            // it is created.
            EXPECT_TRUE(buffers[i].create(bufferDesc(bytes.data(), sizes[i], 0, cpr::BUFFER_VERTEX), &failure)) << i;
            EXPECT_EQ(failure, cpr::CREATE_FAILURE_NONE) << i;
        }
    }
    // Three creates give one message naming the unreadable path.
    EXPECT_EQ(recorder.messages(),
              Strings{"/nonexistent/statm cannot be read: buffers are not held to the address-space limit"});
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
