/*
 * Tests VertexLayoutDesc, which places vertex attributes in streams and validates the result, and
 * VertexLayout, which turns a description, a shader and buffers into a GL vertex array. The
 * descriptor tests check the offsets add assigns, the strides computeStrides derives, and the
 * messages that add and valid report. The GL tests check that create refuses mismatched inputs and
 * deletes any earlier vertex array, and that layouts draw the expected colour into a colour
 * target. They also check that Render::setVertexLayout binds only on change. Errors are captured
 * with ErrorRecorder and GL calls with GLCallRecorder.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cpr/src/Buffer.h"
#include "cpr/src/Render.h"
#include "cpr/src/Shader.h"
#include "cpr/src/VertexLayout.h"
#include "support/ContextChange.h"
#include "support/DrawObjects.h"
#include "support/ErrorRecorder.h"
#include "support/GLCallRecorder.h"
#include "support/GLTest.h"

using cpr::Buffer;
using cpr::Render;
using cpr::VertexLayout;
using cpr::VertexLayoutDesc;
using corvane_test::ContextChange;
using corvane_test::ErrorRecorder;
using corvane_test::GLCallRecorder;
using corvane_test::makeBuffer;
using Strings = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

namespace {

// Every GL test gets a colour shader built from kColorVertex and kColorPixel, and create is given
// it for input verification.
class VertexLayoutGL : public corvane_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        corvane_test::makeShader(mShader, corvane_test::kColorVertex, corvane_test::kColorPixel);
    }

    // Returns GL's current vertex array name, read directly so it can be compared with a layout's
    // delegate name. A value of 0 means none is bound.
    static GLint boundVertexArray()
    {
        GLint name = -1;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &name);
        return name;
    }

    cpr::Shader mShader;
};

// Holds one argument set for VertexLayoutDesc::add: attribute designator, vertex format and stream
// index.
struct Added
{
    uint32_t designator;
    uint8_t format;
    uint32_t stream;
};

// Adds each attribute in order and flags any refused add as a test failure, while still returning
// the partial descriptor.
VertexLayoutDesc added(std::initializer_list<Added> attribs)
{
    VertexLayoutDesc desc;
    for (const Added& attrib : attribs)
        EXPECT_TRUE(desc.add(attrib.designator, attrib.format, attrib.stream));
    return desc;
}

// The corners of the whole frame buffer: positions, then a colour each.
const float kCorners[] = {-1, -1, 1, -1, 1, 1, -1, 1};
// Two triangles, (0, 1, 2) and (0, 2, 3), cover the quad of kCorners. The 16-bit and 32-bit copies
// feed the two index formats.
const uint16_t kQuad16[] = {0, 1, 2, 0, 2, 3};
const uint32_t kQuad32[] = {0, 1, 2, 0, 2, 3};

} // namespace

TEST(VertexLayoutDesc, AttributesFollowTheFurthestOfTheirStream)
{
    // Each case presets the stride of stream 0, adds its attributes, and lists the offsets add
    // should assign in order and the strides of streams 0 and 1 after computeStrides.
    const struct {
        const char* name;
        std::vector<Added> attribs;
        uint8_t presetStride0;
        std::vector<uint8_t> offsets;
        std::vector<uint8_t> strides; // of streams 0 and 1
    } cases[] = {
        {"one stream",
         {{0, cpr::VERTEX_FORMAT_FLOAT3, 0}, {1, cpr::VERTEX_FORMAT_FLOAT2, 0}, {2, cpr::VERTEX_FORMAT_UBYTE4N, 0}},
         0,
         {0, 12, 20},
         {24, 0}},
        {"two streams", {{0, cpr::VERTEX_FORMAT_FLOAT3, 0}, {1, cpr::VERTEX_FORMAT_FLOAT2, 1}}, 0, {0, 0}, {12, 8}},
        {"preset stride", {{0, cpr::VERTEX_FORMAT_FLOAT3, 0}}, 32, {0}, {32, 0}},
        {"designators in any order",
         {{5, cpr::VERTEX_FORMAT_HALF4, 1}, {0, cpr::VERTEX_FORMAT_FLOAT2, 0}, {3, cpr::VERTEX_FORMAT_SHORT2, 1}},
         0,
         {0, 0, 8},
         {8, 12}},
    };
    // Worked example for "one stream": float3 takes bytes 0 to 11, float2 starts at 12 and takes
    // 8, and ubyte4n starts at 20, so the stride is 24. For "designators in any order", stream 1
    // gets half4 at 0 and short2 at 8 for 12 bytes, while stream 0 holds only an 8-byte float2.
    for (const auto& test : cases) {
        VertexLayoutDesc desc;
        // A stride written before add survives computeStrides when it already covers the
        // attributes. The preset case keeps 32 although its float3 needs only 12.
        desc.strides[0] = test.presetStride0;
        for (const Added& attrib : test.attribs)
            EXPECT_TRUE(desc.add(attrib.designator, attrib.format, attrib.stream)) << test.name;
        ASSERT_EQ(desc.attribCount, test.attribs.size()) << test.name;
        for (size_t index = 0; index < test.attribs.size(); ++index) {
            EXPECT_EQ(desc.attribs[index].offset, test.offsets[index]) << test.name;
            // Attributes keep the order they were added in, not the order of their designators.
            EXPECT_EQ(desc.attribs[index].designator, test.attribs[index].designator) << test.name;
            EXPECT_EQ(desc.attribs[index].format, test.attribs[index].format) << test.name;
        }
        desc.computeStrides();
        EXPECT_EQ(std::vector<uint8_t>(desc.strides, desc.strides + 2), test.strides) << test.name;
        // No case uses stream 15, so its stride must stay 0.
        EXPECT_EQ(desc.strides[15], 0) << test.name;
    }
}

TEST(VertexLayoutDesc, AddRefusesWhatDoesNotFit)
{
    VertexLayoutDesc desc;
    ErrorRecorder recorder;
    // The first three adds are each out of range: designator 16, the COUNT format and stream 16.
    // Each is refused with its own message.
    EXPECT_FALSE(desc.add(16, cpr::VERTEX_FORMAT_FLOAT1, 0));
    EXPECT_FALSE(desc.add(0, cpr::VERTEX_FORMAT_COUNT, 0));
    EXPECT_FALSE(desc.add(0, cpr::VERTEX_FORMAT_FLOAT1, 16));
    for (uint32_t designator = 0; designator < 15; ++designator)
        EXPECT_TRUE(desc.add(designator, cpr::VERTEX_FORMAT_FLOAT4, 0));
    // 240 bytes so far: one more float4 would end at byte 256, past what a
    // one-byte stride holds.
    EXPECT_FALSE(desc.add(15, cpr::VERTEX_FORMAT_FLOAT4, 0));
    // A float3 of 12 bytes ends at byte 252, which fits in one byte, and becomes the sixteenth
    // attribute.
    EXPECT_TRUE(desc.add(15, cpr::VERTEX_FORMAT_FLOAT3, 0));
    // All 16 attribute slots are now taken, so even an attribute that would fit on another stream
    // is refused as full.
    EXPECT_FALSE(desc.add(0, cpr::VERTEX_FORMAT_FLOAT1, 1));
    EXPECT_EQ(recorder.messages(), (Strings{"invalid vertex attrib, max is 16", "invalid vertex attrib format",
                                            "invalid buffer index", "vertex stream 0 would be longer than 255 bytes",
                                            "descriptor is full"}));
    for (const auto& report : recorder.reports())
        EXPECT_EQ(report.function, "add");
    // Refused adds leave attribCount unchanged: 16 of the 21 attempts were accepted.
    EXPECT_EQ(desc.attribCount, 16);
    desc.computeStrides();
    // The stride is 240 bytes of float4 plus 12 of float3.
    EXPECT_EQ(desc.strides[0], 252);
    recorder.clear();
    // Clearing the recorder first means any report seen here would come from valid itself.
    EXPECT_TRUE(desc.valid(true));
    EXPECT_TRUE(recorder.reports().empty());
}

TEST(VertexLayoutDesc, InvalidDescriptionsAreReported)
{
    // Writes one attribute straight into the array, going around add and its checks, so valid sees
    // values that add would refuse.
    const auto one = [](uint8_t designator, uint8_t format, uint8_t offset, uint8_t stream) {
        VertexLayoutDesc desc;
        desc.attribs[0] = {designator, format, offset, stream};
        desc.attribCount = 1;
        return desc;
    };
    VertexLayoutDesc tooMany = one(0, cpr::VERTEX_FORMAT_FLOAT1, 0, 0);
    tooMany.attribCount = 17;
    VertexLayoutDesc badIndex = one(0, cpr::VERTEX_FORMAT_FLOAT1, 0, 0);
    badIndex.indexFormat = cpr::INDEX_FORMAT_COUNT;
    VertexLayoutDesc secondBad = one(0, cpr::VERTEX_FORMAT_FLOAT1, 0, 0);
    // Attrib 0 is valid and attrib 1 has VERTEX_FORMAT_NONE, so the message names attrib 1.
    secondBad.attribs[1] = {1, cpr::VERTEX_FORMAT_NONE, 4, 0};
    secondBad.attribCount = 2;
    // packedFormat sets the context's vertexFormat1010102 flag, and a null message means valid
    // must succeed. A float1 at offset 252 ends at byte 256, past 255, and is refused. Designator
    // 15, offset 251 and stream 15 end exactly at 255 and are accepted as the upper bounds.
    const struct {
        VertexLayoutDesc desc;
        bool packedFormat;
        const char* message;
    } cases[] = {
        {VertexLayoutDesc(), true, "invalid value: attribCount must be at least 1 and at most 16. current value is 0"},
        {tooMany, true, "invalid value: attribCount must be at least 1 and at most 16. current value is 17"},
        {badIndex, true, "invalid index format"},
        {one(16, cpr::VERTEX_FORMAT_FLOAT1, 0, 0), true, "attribute designator is invalid for attrib 0"},
        {one(0, cpr::VERTEX_FORMAT_NONE, 0, 0), true, "format is invalid for attrib 0"},
        {one(0, cpr::VERTEX_FORMAT_COUNT, 0, 0), true, "format is invalid for attrib 0"},
        {secondBad, true, "format is invalid for attrib 1"},
        {one(0, cpr::VERTEX_FORMAT_FLOAT1, 0, 16), true, "stream index is invalid for attrib 0"},
        {one(0, cpr::VERTEX_FORMAT_FLOAT1, 252, 0), true, "attrib 0 ends past byte 255 of its stream"},
        {one(0, cpr::VERTEX_FORMAT_UINT1010102N, 0, 0), false,
         "VERTEX_FORMAT_UINT1010102N is not supported on this device (attrib 0)"},
        {one(0, cpr::VERTEX_FORMAT_UINT1010102N, 0, 0), true, nullptr},
        {one(15, cpr::VERTEX_FORMAT_FLOAT1, 251, 15), true, nullptr},
    };
    for (const auto& test : cases) {
        // One is constructed per iteration, before the flag is written, so each case sets the flag
        // in its own scope.
        ContextChange restore;
        cpr::Render::getContext()->vertexFormat1010102 = test.packedFormat;
        ErrorRecorder recorder;
        // valid(false) must give the same result as valid(true) but report nothing. valid(true)
        // then reports exactly the one expected message.
        EXPECT_EQ(test.desc.valid(false), test.message == nullptr);
        EXPECT_TRUE(recorder.reports().empty());
        EXPECT_EQ(test.desc.valid(true), test.message == nullptr);
        EXPECT_EQ(recorder.messages(), test.message ? Strings{test.message} : Strings{}) << test.message;
    }
}

TEST_F(VertexLayoutGL, CreateRefusesBuffersThatDoNotMatch)
{
    const float vertices[8] = {};
    Buffer vertex, index, notCreated;
    makeBuffer(vertex, vertices, sizeof(vertices));
    makeBuffer(index, kQuad16, sizeof(kQuad16), cpr::BUFFER_INDEX);
    const VertexLayoutDesc plain = added({{0, cpr::VERTEX_FORMAT_FLOAT2, 0}});
    VertexLayoutDesc indexed16 = plain;
    indexed16.indexFormat = cpr::INDEX_FORMAT_16;
    const VertexLayoutDesc secondStream = added({{0, cpr::VERTEX_FORMAT_FLOAT2, 0}, {1, cpr::VERTEX_FORMAT_FLOAT2, 1}});
    const Buffer* one[] = {&vertex};
    const Buffer* withNull[] = {&vertex, nullptr};
    // notCreated never went through makeBuffer, so its own validation reports a zero size and an
    // invalid descriptor before create adds its wrapping message.
    const Buffer* withNotCreated[] = {&notCreated};
    const Buffer* withIndex[] = {&index};
    // All seventeen entries are null, yet the message names the count rather than a null buffer,
    // because the count is checked first.
    const Buffer* seventeen[17] = {};
    const cpr::Shader* shader = &mShader;
    // Messages are listed in the order they are reported. Lines from a nested validation come
    // before the create-level message that wraps them, as in the size and descriptor lines before
    // "invalid vertex buffer (0)".
    const struct {
        const char* name;
        VertexLayoutDesc desc;
        const cpr::Shader* shader;
        const Buffer* indexBuffer;
        const Buffer* const* buffers;
        uint32_t count;
        Strings messages;
    } cases[] = {
        {"invalid description",
         VertexLayoutDesc(),
         shader,
         nullptr,
         one,
         1,
         {"invalid value: attribCount must be at least 1 and at most 16. current value is 0",
          "invalid VertexLayoutDesc"}},
        {"no shader", plain, nullptr, nullptr, one, 1, {"no shader specified for input assembler verification"}},
        {"no buffers", plain, shader, nullptr, nullptr, 1, {"no vertex buffers specified"}},
        {"too many buffers",
         plain,
         shader,
         nullptr,
         seventeen,
         17,
         {"too many vertex buffers specified (17), max count is 16"}},
        {"null buffer", plain, shader, nullptr, withNull, 2, {"null vertex buffer (1)"}},
        {"buffer not created",
         plain,
         shader,
         nullptr,
         withNotCreated,
         1,
         {"invalid buffer size, buffer size must be positive and nonzero", "invalid buffer descriptor",
          "invalid vertex buffer (0)"}},
        {"index buffer as vertex buffer", plain, shader, nullptr, withIndex, 1, {"buffer 0 must be of type BUFFER_VERTEX"}},
        {"index buffer not created",
         indexed16,
         shader,
         &notCreated,
         one,
         1,
         {"invalid buffer size, buffer size must be positive and nonzero", "invalid buffer descriptor",
          "invalid index buffer"}},
        {"vertex buffer as index buffer",
         indexed16,
         shader,
         &vertex,
         one,
         1,
         {"index buffer is of incorrect type, must be BUFFER_INDEX"}},
        {"index buffer without index format",
         plain,
         shader,
         &index,
         one,
         1,
         {"index format is set to INDEX_FORMAT_NONE, but an index buffer is present"}},
        {"index format without index buffer",
         indexed16,
         shader,
         nullptr,
         one,
         1,
         {"index buffer not present, but index format is no INDEX_FORMAT_NONE"}},
        {"stream without buffer",
         secondStream,
         shader,
         nullptr,
         one,
         1,
         {"attrib 1 reads stream 1, but only 1 vertex buffers are specified"}},
    };
    for (const auto& test : cases) {
        VertexLayout layout;
        // Each case starts from a created layout so the test can check that a failed create also
        // releases it.
        ASSERT_TRUE(layout.create(plain, &mShader, &vertex));
        const GLuint previous = layout.getDelegate().getName();
        ErrorRecorder recorder;
        EXPECT_FALSE(layout.create(test.desc, test.shader, test.indexBuffer, test.buffers, test.count)) << test.name;
        EXPECT_EQ(recorder.messages(), test.messages) << test.name;
        EXPECT_FALSE(layout.isCreated()) << test.name;
        // The vertex array from that earlier create must be deleted, not just left unused.
        EXPECT_FALSE(glIsVertexArray(previous)) << test.name;
    }
}

TEST_F(VertexLayoutGL, LayoutsDrawFromTheirStreams)
{
    // Every case paints the whole target in one colour, from two streams or
    // one interleaved and padded stream, with and without indices.
    const uint8_t ubyteColors[] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    // 8 bytes of position, 8 of ushort colour and 12 of padding make a 28-byte vertex. The stride
    // is therefore preset above the 16 bytes the attributes need.
    struct Interleaved
    {
        float position[2];
        uint16_t color[4];
        uint8_t padding[12];
    };
    std::vector<Interleaved> interleaved(4);
    for (size_t corner = 0; corner < 4; ++corner)
        interleaved[corner] = {{kCorners[corner * 2], kCorners[corner * 2 + 1]}, {65535, 0, 65535, 65535}, {}};
    std::vector<float> unindexed;
    // Expands the six indices into six vertices, each a position followed by opaque blue as four
    // floats, so the quad can be drawn without an index buffer.
    for (uint16_t index : kQuad16) {
        unindexed.insert(unindexed.end(), {kCorners[index * 2], kCorners[index * 2 + 1]});
        unindexed.insert(unindexed.end(), {0.0f, 0.0f, 1.0f, 1.0f});
    }
    Buffer positions, colors, packed, flat, index16, index32;
    makeBuffer(positions, kCorners, sizeof(kCorners));
    makeBuffer(colors, ubyteColors, sizeof(ubyteColors));
    makeBuffer(packed, interleaved.data(), uint32_t(interleaved.size() * sizeof(Interleaved)));
    makeBuffer(flat, unindexed.data(), uint32_t(unindexed.size() * sizeof(float)));
    makeBuffer(index16, kQuad16, sizeof(kQuad16), cpr::BUFFER_INDEX);
    makeBuffer(index32, kQuad32, sizeof(kQuad32), cpr::BUFFER_INDEX);

    // Positions come from stream 0 and ubyte4n colours from stream 1. ubyteColors gives every
    // corner opaque green.
    VertexLayoutDesc twoStreams = added({{0, cpr::VERTEX_FORMAT_FLOAT2, 0}, {1, cpr::VERTEX_FORMAT_UBYTE4N, 1}});
    twoStreams.indexFormat = cpr::INDEX_FORMAT_16;
    VertexLayoutDesc padded;
    padded.strides[0] = sizeof(Interleaved);
    // After the preset stride, the float2 goes to offset 0 and the ushort4n to offset 8.
    padded.add(0, cpr::VERTEX_FORMAT_FLOAT2, 0);
    padded.add(1, cpr::VERTEX_FORMAT_USHORT4N, 0);
    padded.indexFormat = cpr::INDEX_FORMAT_32;
    const VertexLayoutDesc plain = added({{0, cpr::VERTEX_FORMAT_FLOAT2, 0}, {1, cpr::VERTEX_FORMAT_FLOAT4, 0}});
    const Buffer* streams[] = {&positions, &colors};
    const Buffer* packedStream[] = {&packed};
    const Buffer* flatStream[] = {&flat};
    const struct {
        const char* name;
        const VertexLayoutDesc& desc;
        const Buffer* indexBuffer;
        const Buffer* const* buffers;
        uint32_t count;
        // Worked example of the byte order: green (0, 255, 0) reads back as {0, 255, 0, 255},
        // magenta as {255, 0, 255, 255} and blue as {255, 0, 0, 255}.
        Bytes color; // B, G, R, A
    } cases[] = {
        {"two streams, 16-bit indices", twoStreams, &index16, streams, 2, {0, 255, 0, 255}},
        {"padded stream, 32-bit indices", padded, &index32, packedStream, 1, {255, 0, 255, 255}},
        {"no indices", plain, nullptr, flatStream, 1, {255, 0, 0, 255}},
    };
    corvane_test::ColorTarget target(8, 8);
    Render::setShader(&mShader);
    for (const auto& test : cases) {
        VertexLayout layout;
        ASSERT_TRUE(layout.create(test.desc, &mShader, test.indexBuffer, test.buffers, test.count)) << test.name;
        // Clearing to transparent black before each draw means a pixel matches only if this case's
        // draw covered it.
        Render::setClearColor(0, 0, 0, 0);
        Render::clear(cpr::CLEAR_COLOR);
        Render::setVertexLayout(&layout);
        // Six vertices either way: six indices into the quad, or the six expanded vertices of
        // flat.
        if (test.indexBuffer)
            Render::drawIndexed(6);
        else
            Render::draw(6);
        // Checks two opposite corners and an inner point of the 8 by 8 target.
        for (const auto& point : {std::pair{0, 0}, {7, 7}, {3, 5}})
            EXPECT_EQ(corvane_test::readPixel(point.first, point.second), test.color) << test.name;
    }
}

TEST_F(VertexLayoutGL, BindingIsOneCallAndTakesTheIndexType)
{
    Buffer vertex, index;
    makeBuffer(vertex, kCorners, sizeof(kCorners));
    makeBuffer(index, kQuad32, sizeof(kQuad32), cpr::BUFFER_INDEX);
    VertexLayoutDesc desc = added({{0, cpr::VERTEX_FORMAT_FLOAT2, 0}});
    desc.indexFormat = cpr::INDEX_FORMAT_32;
    VertexLayout layout, notCreated;
    ASSERT_TRUE(layout.create(desc, &mShader, &index, &vertex));
    const GLuint name = layout.getDelegate().getName();
    // The first bind of a layout is a single glBindVertexArray of its name, and binding it again
    // costs nothing.
    EXPECT_EQ(GLCallRecorder::during([&] { Render::setVertexLayout(&layout); }),
              Strings{GLCallRecorder::format("glBindVertexArray", name)});
    EXPECT_TRUE(GLCallRecorder::during([&] { Render::setVertexLayout(&layout); }).empty());
    Render::setShader(&mShader);
    Render::setPrimitiveType(cpr::PRIMITIVE_LINES);
    // drawIndexed takes GL_UNSIGNED_INT from the layout's INDEX_FORMAT_32 and the mode from the
    // current primitive type, and starts at offset 0.
    const Strings calls = GLCallRecorder::during([] { Render::drawIndexed(4); });
    // Triangles are restored before any expectation runs, so the primitive type is not left as
    // lines.
    Render::setPrimitiveType(cpr::PRIMITIVE_TRIANGLES);
    EXPECT_EQ(calls, Strings{GLCallRecorder::format("glDrawElements", GL_LINES, 4, GL_UNSIGNED_INT,
                                                    static_cast<const void*>(nullptr))});
    // A layout that was never created binds vertex array 0. Binding null afterwards asks for 0
    // again and makes no call.
    EXPECT_EQ(GLCallRecorder::during([&] { Render::setVertexLayout(&notCreated); }),
              Strings{GLCallRecorder::format("glBindVertexArray", 0)});
    EXPECT_TRUE(GLCallRecorder::during([&] { Render::setVertexLayout(nullptr); }).empty());
    // Without a current shader nothing is drawn.
    Render::setVertexLayout(&layout);
    Render::setShader(nullptr);
    EXPECT_TRUE(GLCallRecorder::during([] {
                    Render::draw(3);
                    Render::drawIndexed(3);
                }).empty());
}

TEST_F(VertexLayoutGL, TheCurrentLayoutStopsBeingCurrentWhenDestroyed)
{
    Buffer vertex;
    makeBuffer(vertex, kCorners, sizeof(kCorners));
    const VertexLayoutDesc desc = added({{0, cpr::VERTEX_FORMAT_FLOAT2, 0}});
    VertexLayout layout;
    ASSERT_TRUE(layout.create(desc, &mShader, &vertex));
    Render::setVertexLayout(&layout);
    // Re-creating the current layout releases its old vertex array, leaving 0 bound until the
    // layout is set again.
    ASSERT_TRUE(layout.create(desc, &mShader, &vertex));
    EXPECT_EQ(boundVertexArray(), 0);
    Render::setVertexLayout(&layout);
    EXPECT_EQ(boundVertexArray(), GLint(layout.getDelegate().getName()));
    // A single float2 attribute gives stream 0 a stride of 8.
    EXPECT_EQ(layout.getDesc().strides[0], 8);
    layout.destroy();
    EXPECT_FALSE(layout.isCreated());
    EXPECT_EQ(boundVertexArray(), 0);
    // destroy also resets the stored description.
    EXPECT_EQ(layout.getDesc().attribCount, 0);
    // Creating another layout leaves the binding alone.
    Render::setVertexLayout(nullptr);
    VertexLayout bound, other;
    ASSERT_TRUE(bound.create(desc, &mShader, &vertex));
    Render::setVertexLayout(&bound);
    ASSERT_TRUE(other.create(desc, &mShader, &vertex));
    EXPECT_EQ(boundVertexArray(), GLint(bound.getDelegate().getName()));
}

// Run once more with the extension taken away (see CMakeLists.txt), where
// the device is a GL 3.2 one without the packed format.
TEST_F(VertexLayoutGL, ThePackedFormatNeedsSupport)
{
    // In Mesa's MESA_EXTENSION_OVERRIDE, a leading '-' before an extension name disables that
    // extension.
    const char* override = getenv("MESA_EXTENSION_OVERRIDE");
    const bool extensionRemoved = override && strstr(override, "-GL_ARB_vertex_type_2_10_10_10_rev");
    // GL 3.3 has the packed format in core, so either the version or the extension counts as
    // support. epoxy reports the version as major times 10 plus minor, so 3.3 is 33.
    const bool supported = epoxy_gl_version() >= 33 || epoxy_has_gl_extension("GL_ARB_vertex_type_2_10_10_10_rev");
    EXPECT_EQ(supported, !extensionRemoved);
    // Render's context flag must agree with this detection.
    EXPECT_EQ(bool(Render::getContext()->vertexFormat1010102), supported);

    // Normals of (1, 0.5, 0) in ten bits each, drawn as colours.
    const uint32_t normal = 1023u | 511u << 10 | 0u << 20 | 3u << 30;
    const uint32_t normals[] = {normal, normal, normal};
    // One triangle reaching x = 3 and y = 3 covers the whole square from -1 to 1.
    const float positions[] = {-1, -1, 3, -1, -1, 3};
    Buffer position, packed;
    makeBuffer(position, positions, sizeof(positions));
    makeBuffer(packed, normals, sizeof(normals));
    const VertexLayoutDesc desc = added({{0, cpr::VERTEX_FORMAT_FLOAT2, 0}, {1, cpr::VERTEX_FORMAT_UINT1010102N, 1}});
    const Buffer* streams[] = {&position, &packed};
    ErrorRecorder recorder;
    VertexLayout layout;
    EXPECT_EQ(layout.create(desc, &mShader, nullptr, streams, 2), supported);
    if (!supported) {
        // The device check is reported against attrib 1 and then wrapped as an invalid
        // description.
        EXPECT_EQ(recorder.messages(), (Strings{"VERTEX_FORMAT_UINT1010102N is not supported on this device (attrib 1)",
                                                "invalid VertexLayoutDesc"}));
        return;
    }
    EXPECT_TRUE(recorder.reports().empty());
    corvane_test::ColorTarget target(4, 4);
    Render::setShader(&mShader);
    Render::setVertexLayout(&layout);
    Render::draw(3);
    // Read as B, G, R, A, blue is 0 from the third field's 0 and green is 511 / 1023, about 0.4995
    // × 255, which is near 127. Red is 255 from the full 1023.
    const Bytes pixel = corvane_test::readPixel(1, 1);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_NEAR(pixel[1], 127, 1);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[3], 255);
}
