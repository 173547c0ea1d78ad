#include <gtest/gtest.h>

#include "corvane/scene/objects/ReaderReply.h"
#include "corvane/scene/objects/ReaderReplyWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/MemoryWriteStream.h"
#include "corvane/scene/mesh/MeshLimits.h"
#include "scene/MeshFixtures.h"
#include "support/LogRecorder.h"
#include "support/PeakMemory.h"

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

void patch32(std::string& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, sizeof(value));
}

// Where the first block or field with the label starts (its label), past
// the first record's header.
size_t labelAt(const std::string& bytes, const char* label)
{
    std::string key(label);
    key.resize(8, '\0');
    const size_t at = bytes.find(key, 16);
    EXPECT_NE(at, std::string::npos) << label;
    return at;
}

// Where the value of a block's field lies: after the block's header and its
// field headers, at the field's offset.
size_t fieldValueOffset(const std::string& bytes, const char* block, const char* field)
{
    const size_t header = labelAt(bytes, block);
    uint32_t fieldCount = 0, offset = 0;
    std::memcpy(&fieldCount, &bytes[header + 8], sizeof(fieldCount));
    std::memcpy(&offset, &bytes[labelAt(bytes, field) + 8], sizeof(offset));
    return header + 16 + 16 * size_t(fieldCount) + offset;
}

// A reply that opens with a head, then sends one part again and again, then
// an end: as long as a reader could keep writing small valid meshes, or
// garbage after a record's header. Its position counts the bytes read.
class RepeatedRecords final : public Stream
{
public:
    RepeatedRecords(const std::string& head, const std::string& record, uint32_t times, const std::string& end)
        : mHead(head), mRecord(record), mTimes(times), mEnd(end)
    {
    }

    bool valid() const override { return true; }
    int64_t read(void* dst, int64_t n) override
    {
        char* out = static_cast<char*>(dst);
        int64_t done = 0;
        for (const std::string* part = current(); part && done < n; part = current()) {
            const size_t count = std::min<size_t>(part->size() - mAt, size_t(n - done));
            std::memcpy(out + done, part->data() + mAt, count);
            done += int64_t(count);
            mAt += count;
            if (mAt == part->size()) {
                ++mPart;
                mAt = 0;
            }
        }
        mPosition += done;
        return done;
    }
    int64_t write(const void*, int64_t) override { return 0; }
    int64_t length() const override { return INT64_MAX; }
    int64_t getPosition() const override { return mPosition; }
    bool setPosition(int64_t position) override { return position == mPosition; }

private:
    // The head, then the record mTimes times, then the end.
    const std::string* current() const
    {
        if (mPart == 0)
            return &mHead;
        if (mPart <= uint64_t(mTimes))
            return &mRecord;
        return mPart == uint64_t(mTimes) + 1 ? &mEnd : nullptr;
    }

    std::string mHead;
    std::string mRecord;
    uint32_t mTimes;
    std::string mEnd;
    uint64_t mPart = 0;
    size_t mAt = 0;
    int64_t mPosition = 0;
};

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

// A mesh without an index list, a wireframe list or both reads as it was
// sent: the empty lists' blocks are read in their place, not taken for the
// next list's.
TEST(ReaderReply, GivesBackMeshesWithEmptyLists)
{
    const std::vector<float> positions{0, 0, 0, 1, 0, 0, 0, 1, 0};
    const struct {
        std::vector<uint32_t> indices;
        std::vector<uint32_t> wireframe;
    } cases[] = {{{}, {}}, {{0, 1, 2}, {}}, {{}, {0, 1, 1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.indices.size()) + " " + std::to_string(c.wireframe.size()));
        NamedMesh sent;
        sent.name = "lines";
        sent.mesh = makeMesh(3, c.indices, {{Mesh::ATTRIB_POSITION, 3, positions}}, c.wireframe);
        std::vector<NamedMesh> out;
        std::string error;
        ASSERT_TRUE(readReply(replyOf({sent, sent}, ""), 0, out, error));
        ASSERT_EQ(out.size(), 2u);
        for (const NamedMesh& got : out) {
            EXPECT_EQ(channelOf(got.mesh, Mesh::ATTRIB_POSITION), positions);
            EXPECT_EQ(std::vector<uint32_t>(got.mesh->mIndices.get(), got.mesh->mIndices.get() + got.mesh->mIndexCount),
                      c.indices);
            EXPECT_EQ(std::vector<uint32_t>(got.mesh->mWireframeIndices.get(),
                                            got.mesh->mWireframeIndices.get() + got.mesh->mWireframeIndexCount),
                      c.wireframe);
        }
    }
}

// A node's transform that is not finite, in any element, is the identity,
// with a line naming the node; the rest of the reply reads as it was sent.
TEST(ReaderReply, ATransformThatIsNotFiniteIsTheIdentityNamedInTheLog)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        unsigned element;
        float value;
        bool finite;
    } cases[] = {
        {12, nan, false}, {0, inf, false}, {5, -inf, false}, {15, nan, false}, {9, -nan, false}, {13, 3e38f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.element) + " " + std::to_string(c.value));
        const NamedMesh kept = triangle("kept", 2, 1.0f);
        NamedMesh broken = triangle("broken part", 2, 2.0f);
        broken.transform.m[c.element] = c.value;
        LogRecorder log;
        std::vector<NamedMesh> out;
        std::string error;
        ASSERT_TRUE(readReply(replyOf({kept, broken}, ""), 2, out, error));
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(std::memcmp(out[0].transform.m, kept.transform.m, sizeof(matrix::m)), 0);
        const matrix expected = c.finite ? broken.transform : matrix();
        EXPECT_EQ(std::memcmp(out[1].transform.m, expected.m, sizeof(matrix::m)), 0);
        EXPECT_EQ(out[1].name, "broken part");
        EXPECT_EQ(channelOf(out[1].mesh, Mesh::ATTRIB_POSITION), channelOf(broken.mesh, Mesh::ATTRIB_POSITION));
        EXPECT_EQ(log.contains("ignoring the transform of node 'broken part': not a finite number"), !c.finite);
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
    // Bytes the record holds after its mesh's blocks, and index data longer
    // than the list it holds.
    std::string trailing = one.substr(0, endAt) + std::string(16, '\0') + one.substr(endAt);
    patch64(trailing, 8, size + 16);
    const size_t indexData = labelAt(one, "IndDat");
    std::string longIndices = one.substr(0, indexData + 16 + 12) + std::string(4, '\0') + one.substr(indexData + 28);
    patch64(longIndices, 8, size + 4);
    patch32(longIndices, indexData + 12, 16);
    // The second channel's block (colours, none sent) names the last
    // channel instead: its id, the first of its two fields, lies after them.
    std::string otherChannel = one;
    const size_t secondChannel = one.find(std::string("Attrib\0\0", 8), labelAt(one, "Attrib") + 1);
    ASSERT_NE(secondChannel, std::string::npos);
    otherChannel[secondChannel + 16 + 2 * 16] = char(Mesh::ATTRIB_COUNT - 1);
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
        {"record beyond the mesh limit", huge, 0, "the model reader's reply holds more than a model may"},
        {"record claiming the next", longer, 0, "the model reader's reply holds a mesh that cannot be read"},
        {"record cut inside", shorter, 0, "the model reader's reply holds a mesh that cannot be read"},
        {"another tangent method", one, 1,
         "the model reader's reply names a tangent method other than the file's or the one asked for"},
        {"index beyond the vertices", replyOf({triangle("a", 0, 1.0f, 3)}, ""), 0,
         "the model reader's reply holds a mesh that cannot be read"},
        {"end record first", replyOf({}, "") + one, 0, "the model reader's reply goes on after its end"},
        {"zeros after the mesh's blocks", trailing, 0, "the model reader's reply holds a mesh that cannot be read"},
        {"index data longer than its list", longIndices, 0,
         "the model reader's reply holds a mesh that cannot be read"},
        {"a channel out of order", otherChannel, 0, "the model reader's reply holds a mesh that cannot be read"},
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

// Every label and field a mesh record must hold, each damaged in turn (one
// bit of its label flipped, as a pipe or a broken reader may): the record is
// refused, and with it the reply, instead of giving an empty mesh.
TEST(ReaderReply, RefusesAMeshRecordMissingABlockOrField)
{
    const std::string one = replyOf({triangle("a", 0, 1.0f)}, "");
    const struct {
        const char* label;
        const char* logged;
    } cases[] = {
        {"name", "holds a mesh record without its node"},   {"xform", "holds a mesh record without its node"},
        {"tangent", "holds a mesh record without its node"}, {"Desc", "holds a mesh that cannot be read"},
        {"vcount", "holds a mesh that cannot be read"},      {"icount", "holds a mesh that cannot be read"},
        {"wcount", "holds a mesh that cannot be read"},      {"acount", "holds a mesh that cannot be read"},
        {"Attrib", "holds a mesh that cannot be read"},      {"id", "holds a mesh that cannot be read"},
        {"comps", "holds a mesh that cannot be read"},       {"AttrDat", "holds a mesh that cannot be read"},
        {"Indices", "holds a mesh that cannot be read"},     {"IndDat", "holds a mesh that cannot be read"},
        {"Wframe", "holds a mesh that cannot be read"},      {"WFrDat", "holds a mesh that cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string damaged = one;
        damaged[labelAt(damaged, c.label)] ^= 0x04;
        LogRecorder log;
        std::vector<NamedMesh> out;
        std::string error;
        EXPECT_FALSE(readReply(damaged, 0, out, error));
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(log.contains(std::string("the model reader's reply ") + c.logged))
            << (log.lines().empty() ? "" : log.lines().back());
    }
}

// Sizes and counts claimed far beyond the bytes sent, and small valid
// records without end: each reply is refused, and its reading takes a few
// megabytes at its height, not what it claims.
TEST(ReaderReply, CraftedRepliesTakeNoMoreThanTheirBytes)
{
    const std::string one = replyOf({triangle("a", 0, 1.0f)}, "");
    const std::string end = replyOf({}, "");
    const std::string record = one.substr(0, one.size() - end.size());
    // The record claims the size, and the value at the place becomes the one given.
    const auto claiming = [&one](uint64_t recordSize, size_t at, uint32_t value) {
        std::string reply = one;
        patch64(reply, 8, recordSize);
        if (at != 0)
            patch32(reply, at, value);
        return reply;
    };
    const uint64_t large = uint64_t(1) << 33;
    const size_t fieldCount = 8, dataSize = 12;
    const struct {
        const char* what;
        std::string reply;
    } cases[] = {
        {"record of 2^26 bytes", claiming(uint64_t(1) << 26, 0, 0)},
        {"record of 2^31 bytes", claiming(uint64_t(1) << 31, 0, 0)},
        {"record of 0xFFFFFFFF bytes", claiming(0xFFFFFFFF, 0, 0)},
        {"2^26 node fields", claiming(large, labelAt(one, "Node") + fieldCount, 1u << 26)},
        {"2^31 node data bytes", claiming(large, labelAt(one, "Node") + dataSize, 1u << 31)},
        {"0xFFFFFFFF description fields", claiming(large, labelAt(one, "Desc") + fieldCount, 0xFFFFFFFF)},
        {"2^26 vertices", claiming(large, fieldValueOffset(one, "Desc", "vcount"), 1u << 26)},
        {"2^31 indices", claiming(large, fieldValueOffset(one, "Desc", "icount"), 1u << 31)},
        {"0xFFFFFFFF channel bytes", claiming(large, labelAt(one, "AttrDat") + dataSize, 0xFFFFFFFF)},
        {"0xFFFFFFFF index bytes", claiming(large, labelAt(one, "IndDat") + dataSize, 0xFFFFFFFF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        const corvane_test::PeakMemory peak;
        ASSERT_TRUE(peak.valid());
        std::vector<NamedMesh> out;
        std::string error;
        EXPECT_FALSE(readReply(c.reply, 0, out, error));
        EXPECT_LT(peak.growth(), uint64_t(8) << 20);
    }
    // Endless small records meet the limit of a model as one large one does.
    MeshLimits::setMaxBytes(uint64_t(1) << 20);
    {
        LogRecorder log;
        RepeatedRecords endless("", record, 200000, end);
        const corvane_test::PeakMemory peak;
        std::vector<NamedMesh> out;
        std::string error;
        EXPECT_FALSE(ReaderReply::read(endless, 0, out, error));
        EXPECT_LT(peak.growth(), uint64_t(8) << 20);
        EXPECT_TRUE(log.contains("the model reader's reply holds more than a model may"));
    }
    MeshLimits::setMaxBytes(MeshLimits::sDefaultMaxBytes);
}

// A record that claims gigabytes and sends garbage, as a broken reader may,
// for megabytes: the reply is refused with no more memory than the block it
// failed in took, and garbage that starts where a block of another kind, or
// none, lies (zeros or any other bytes, at the record's start, between its
// blocks or after them) is refused at that block's header, the rest unread.
TEST(ReaderReply, AReplyOfGarbageCostsNoMoreThanTheBlockItFailsIn)
{
    const std::string one = replyOf({triangle("a", 0, 1.0f)}, "");
    const std::string record = one.substr(0, one.size() - replyOf({}, "").size());
    // The record up to the block with the label (all of it without one),
    // claiming as much as a model may.
    const auto claimUpTo = [&record](const char* label) {
        std::string head = record.substr(0, label ? labelAt(record, label) : record.size());
        patch64(head, 8, MeshLimits::getMaxBytes());
        return head;
    };
    const std::string claim = claimUpTo("Node");
    // The first channel's data claims a mesh of 2^22 vertices, and the
    // record ends in zeros instead.
    std::string positions = one.substr(0, labelAt(one, "AttrDat") + 16);
    patch64(positions, 8, MeshLimits::getMaxBytes());
    patch32(positions, fieldValueOffset(one, "Desc", "vcount"), 1u << 22);
    patch32(positions, labelAt(one, "AttrDat") + 12, 12u << 22);
    const uint32_t chunk = 64 << 10;
    const int64_t anything = INT64_MAX;
    // Garbage is refused at the first block header it holds.
    const auto oneHeader = [](const std::string& head) { return int64_t(head.size()) + 16; };
    const struct {
        const char* what;
        std::string head;
        char fill;
        uint32_t chunks;
        int64_t mostRead;
    } cases[] = {
        {"32 MiB of zeros", claim, '\0', 512, oneHeader(claim)},
        {"32 MiB of 0xAB", claim, '\xAB', 512, oneHeader(claim)},
        {"32 MiB of 0x01", claim, '\x01', 512, oneHeader(claim)},
        {"zeros after the node", claimUpTo("Desc"), '\0', 512, oneHeader(claimUpTo("Desc"))},
        {"0x01 after the node", claimUpTo("Desc"), '\x01', 512, oneHeader(claimUpTo("Desc"))},
        {"zeros after the description", claimUpTo("Attrib"), '\0', 512, oneHeader(claimUpTo("Attrib"))},
        {"zeros after the channels", claimUpTo("Indices"), '\0', 512, oneHeader(claimUpTo("Indices"))},
        {"zeros after the index list", claimUpTo("Wframe"), '\0', 512, oneHeader(claimUpTo("Wframe"))},
        {"zeros after the mesh's blocks", claimUpTo(nullptr), '\0', 512, oneHeader(claimUpTo(nullptr))},
        {"0xAB after the mesh's blocks", claimUpTo(nullptr), '\xAB', 512, oneHeader(claimUpTo(nullptr))},
        {"a channel of zeros cut at 1 MiB", positions, '\0', 16, anything},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        RepeatedRecords garbage(c.head, std::string(chunk, c.fill), c.chunks, "");
        const corvane_test::PeakMemory peak;
        ASSERT_TRUE(peak.valid());
        std::vector<NamedMesh> out;
        std::string error;
        EXPECT_FALSE(ReaderReply::read(garbage, 0, out, error));
        EXPECT_LT(peak.growth(), uint64_t(8) << 20);
        EXPECT_LE(garbage.getPosition(), c.mostRead);
        // The reply's own refusal is the last line, whichever block failed.
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back().rfind("the model reader's reply holds ", 0), 0u) << log.lines().back();
    }
}

} // namespace
} // namespace vesk
