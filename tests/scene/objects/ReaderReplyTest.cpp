#include <gtest/gtest.h>

#include "corvane/scene/objects/ReaderReply.h"
#include "corvane/scene/objects/ReaderReplyWriter.h"

#include <cstring>
#include <string>
#include <vector>

#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/scene/mesh/MeshLimits.h"
#include "scene/MeshFixtures.h"
#include "support/LogRecorder.h"

namespace vesk {
namespace {

using corvane_test::channelOf;
using corvane_test::LogRecorder;
using corvane_test::makeMesh;

NamedMesh triangle(const std::string& name, int32_t tangentMethod, float shift, uint32_t lastIndex = 2)
{
    NamedMesh named;
    named.name = name;
    named.tangentMethod = tangentMethod;
    named.transform.m[12] = shift;
    named.transform.m[14] = -shift;
    named.mesh = makeMesh(3, {0, 1, lastIndex},
                          {{Mesh::ATTRIB_POSITION, 3, {0, 0, shift, 1, 0, shift, 0, 1, shift}},
                           {Mesh::ATTRIB_NORMAL, 3, {0, 0, 1, 0, 0, 1, 0, 0, 1}},
                           {Mesh::ATTRIB_TEXCOORD0, 2, {0, 0, 1, 0, 0, 1}}},
                          {0, 1, 1, 2, 2, 0});
    return named;
}

// The reply as the reader sends it; the end may claim another count.
std::string replyOf(const std::vector<NamedMesh>& meshes, const std::string& error, int countChange = 0)
{
    MemoryWriteStream out(256, 256);
    for (const NamedMesh& mesh : meshes)
        EXPECT_TRUE(ReaderReplyWriter::writeMesh(out, mesh));
    EXPECT_TRUE(ReaderReplyWriter::writeEnd(out, uint32_t(int(meshes.size()) + countChange), error));
    return std::string(reinterpret_cast<const char*>(out.getData()), size_t(out.length()));
}

bool readReply(const std::string& bytes, int tangentMethod, std::vector<NamedMesh>& out, std::string& error)
{
    MemoryReadStream in(bytes.data(), int64_t(bytes.size()));
    return ReaderReply::read(in, tangentMethod, out, error);
}

void patch64(std::string& bytes, size_t at, uint64_t value)
{
    std::memcpy(&bytes[at], &value, sizeof(value));
}

TEST(ReaderReply, GivesBackEveryMeshWithItsNodeAndTheLibrarysWords)
{
    const struct {
        std::vector<NamedMesh> meshes;
        std::string error;
    } cases[] = {
        {{}, "cannot import fbx scene (no meshes)"},
        {{triangle("lid", 2, 1.0f)}, ""},
        {{triangle("a", -1, 0.5f), triangle("", 2, -3.0f), triangle(std::string(300, 'n'), 2, 7.0f)}, ""},
    };
    for (const auto& c : cases) {
        std::vector<NamedMesh> out;
        std::string error = "before";
        ASSERT_TRUE(readReply(replyOf(c.meshes, c.error), 2, out, error));
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(out.size(), c.meshes.size());
        for (size_t i = 0; i < out.size(); ++i) {
            const NamedMesh& sent = c.meshes[i];
            const NamedMesh& got = out[i];
            EXPECT_EQ(got.name, sent.name);
            EXPECT_EQ(got.tangentMethod, sent.tangentMethod);
            EXPECT_EQ(std::memcmp(got.transform.m, sent.transform.m, sizeof(sent.transform.m)), 0);
            for (unsigned channel = 0; channel < Mesh::ATTRIB_COUNT; ++channel)
                EXPECT_EQ(channelOf(got.mesh, channel), channelOf(sent.mesh, channel)) << channel;
            ASSERT_EQ(got.mesh->mIndexCount, 3u);
            EXPECT_EQ(got.mesh->mIndices[2], 2u);
            EXPECT_EQ(got.mesh->mWireframeIndexCount, 6u);
        }
    }
}

TEST(ReaderReply, RefusesAReplyCutShortAnywhere)
{
    const std::string whole = replyOf({triangle("a", 0, 1.0f), triangle("b", -1, 2.0f)}, "");
    LogRecorder log;
    for (size_t length = 0; length < whole.size(); ++length) {
        std::vector<NamedMesh> out;
        std::string error;
        EXPECT_FALSE(readReply(whole.substr(0, length), 0, out, error)) << length;
    }
    EXPECT_TRUE(log.contains("the model reader's reply is cut short"));
}

TEST(ReaderReply, RefusesAnInconsistentReply)
{
    const std::string one = replyOf({triangle("a", 0, 1.0f)}, "");
    const size_t endAt = one.size() - replyOf({}, "").size();
    std::string unknownKind = one, huge = one, longer = one, shorter = one;
    patch64(unknownKind, 0, 0x6b6e696c6b6e75);
    patch64(huge, 8, MeshLimits::getMaxBytes() + (uint64_t(2) << 20));
    // The mesh record claims the end record as its own.
    uint64_t size;
    std::memcpy(&size, &one[8], sizeof(size));
    patch64(longer, 8, size + (one.size() - endAt));
    patch64(shorter, 8, size - 1);
    const struct {
        const char* what;
        std::string reply;
        int tangentMethod;
        const char* logged;
    } cases[] = {
        {"bytes after the end", one + '\0', 0, "the model reader's reply goes on after its end"},
        {"more meshes counted", replyOf({triangle("a", 0, 1.0f)}, "", 1), 0,
         "the model reader's reply ends with a count other than the meshes it sent"},
        {"fewer meshes counted", replyOf({triangle("a", 0, 1.0f)}, "", -1), 0,
         "the model reader's reply ends with a count other than the meshes it sent"},
        {"no end", one.substr(0, endAt), 0, "the model reader's reply is cut short"},
        {"unknown record", unknownKind, 0, "the model reader's reply holds a record of no known kind"},
        {"record beyond the mesh limit", huge, 0, "the model reader's reply holds a record larger than a mesh may be"},
        {"record claiming the next", longer, 0, "the model reader's reply is cut short"},
        {"record cut inside", shorter, 0, "the model reader's reply holds a mesh that cannot be read"},
        {"another tangent method", one, 1,
         "the model reader's reply names a tangent method other than the file's or the one asked for"},
        {"index beyond the vertices", replyOf({triangle("a", 0, 1.0f, 3)}, ""), 0,
         "the model reader's reply holds a mesh that cannot be read"},
        {"end record first", replyOf({}, "") + one, 0, "the model reader's reply goes on after its end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        std::vector<NamedMesh> out;
        std::string error;
        EXPECT_FALSE(readReply(c.reply, c.tangentMethod, out, error));
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines().back());
    }
}

} // namespace
} // namespace vesk
