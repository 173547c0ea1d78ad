/*
 * Builds mesh files byte by byte with MeshBytes and feeds them to MeshFileReader::read through
 * readBytes. The tests cover refusals, defaults, skipped fields, chunk order, truncation and
 * oversized counts. Each MeshBytes call appends one field and returns the builder, so a file reads
 * left to right: header, then for each chunk a name, a vertex count, the attribute blocks and the
 * indices. Refusals are matched against the log held by LogRecorder, and in the refusal table a
 * failed read must also leave the output list empty.
 */
#include <gtest/gtest.h>

#include "corvane/scene/import/MeshFileReader.h"

#include <string>
#include <vector>

#include "corvane/platform/core/MemoryReadStream.h"
#include "scene/MeshFixtures.h"
#include "support/LogRecorder.h"

namespace vesk {
namespace {

using corvane_test::channelOf;
using corvane_test::LogRecorder;

// The line logged for most refusals; a chunk count of zero logs a longer line of its own.
const char* const sInvalid = "invalid mesh file";

// A "mesh" file put together field by field.
class MeshBytes
{
public:
    // Each writer copies the value's own bytes, so fields come out in the host's byte order with
    // no padding between them.
    MeshBytes& u16(uint16_t v) { return raw(&v, 2); }
    MeshBytes& u32(uint32_t v) { return raw(&v, 4); }
    // Four bytes per float: a vector of 600 floats appends 2400 bytes.
    MeshBytes& floats(const std::vector<float>& values) { return raw(values.data(), 4 * values.size()); }
    // The terminating NUL is written too (size + 1), so "a" takes two bytes and the reader can
    // find where the name ends.
    MeshBytes& name(const char* text) { return raw(text, std::string(text).size() + 1); }
    // Format word 0, the one every file here uses (a word of 1 is refused below), then the chunk
    // count.
    MeshBytes& header(uint32_t chunks) { return u32(0).u32(chunks); }
    // A chunk's name and n vertices whose positions are 0, 1, 2, ...
    MeshBytes& chunk(const char* label, uint32_t n)
    {
        // Three floats per vertex; with n = 3 the positions run 0 to 8, which is why position [8]
        // later reads 8.0f.
        std::vector<float> positions(3 * n);
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = float(i);
        // The u16 1 after the vertex count marks positions as present; the caller writes the
        // normals flag next.
        return name(label).u32(n).u16(1).floats(positions);
    }
    // After the normals: colour, sets, tangent, bitangent, skipped width and
    // indices all empty.
    MeshBytes& rest() { return u16(0).u16(0).u16(0).u16(0).u32(0).u32(0); }
    const std::string& bytes() const { return mBytes; }

private:
    // Every writer ends here: size bytes from data are appended and *this is returned so calls
    // chain.
    MeshBytes& raw(const void* data, size_t size)
    {
        mBytes.append(static_cast<const char*>(data), size);
        return *this;
    }
    std::string mBytes;
};

// Wraps the bytes in an in-memory stream; on success out gets one NamedMesh per chunk.
bool readBytes(const std::string& bytes, std::vector<NamedMesh>& out)
{
    MemoryReadStream stream(bytes.data(), int64_t(bytes.size()));
    return MeshFileReader::read(stream, out);
}

TEST(MeshFileReader, RefusesTheHeadersItCannotUse)
{
    // In the last case chunk "a" has three vertices, five empty u16 blocks, no skipped data and
    // indices 0, 1, 3, where 3 equals the vertex count and so lies outside.
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"format word 1", MeshBytes().u32(1).u32(1).bytes(), sInvalid},
        {"chunk count 0", MeshBytes().header(0).bytes(), "invalid mesh file, chunk count is <= 0"},
        {"too short for the format word", std::string("\0\0", 2), sInvalid},
        {"index beyond the vertices", MeshBytes().header(1).chunk("a", 3).u16(0).u16(0).u16(0).u16(0).u16(0)
                                          .u32(0).u32(3).u32(0).u32(1).u32(3).bytes(), sInvalid},
    };
    // A fresh LogRecorder and output per case, so one case's log line or meshes cannot satisfy
    // another.
    for (const Case& c : cases) {
        LogRecorder log;
        std::vector<NamedMesh> out;
        EXPECT_FALSE(readBytes(c.bytes, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_TRUE(log.contains(c.line)) << c.what;
    }
}

TEST(MeshFileReader, AChunkWithoutPositionsOrNormalsGetsTheDefaults)
{
    std::vector<NamedMesh> out;
    // Flags 0 and 0 after the vertex count of 2 leave out positions and normals. The reader fills
    // in two zero positions and two +Z normals, and sets tangentMethod to -1.
    ASSERT_TRUE(readBytes(MeshBytes().header(1).name("bare").u32(2).u16(0).u16(0).rest().bytes(), out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "bare");
    EXPECT_EQ(out[0].tangentMethod, -1);
    EXPECT_EQ(channelOf(out[0].mesh, Mesh::ATTRIB_POSITION), std::vector<float>(6, 0.0f));
    EXPECT_EQ(channelOf(out[0].mesh, Mesh::ATTRIB_NORMAL), (std::vector<float>{0, 0, 1, 0, 0, 1}));
}

// Seven sets (the seventh passed over), a colour field too wide for a
// channel, a skipped width of 4: the fields after them still land right.
TEST(MeshFileReader, PassesOverWhatHasNoChannelAndReadsOnCorrectly)
{
    MeshBytes file;
    // Colour width 300 brings 600 floats for the two vertices yet gives no colour channel; the set
    // count of 7 follows.
    file.header(1).chunk("wide", 2).u16(0).u16(300).floats(std::vector<float>(600, 9.0f)).u16(7);
    for (int set = 0; set < 7; ++set)
        file.u16(2).floats({float(set), 0, float(set), 1});
    file.u16(3).floats({1, 0, 0, 1, 0, 0}).u16(3).floats({0, 1, 0, 0, 1, 0});
    // Skipped width 4 over two vertices is 2 * 2 * 4 floats, all of which the reader must step
    // over to reach the indices.
    file.u32(4).floats(std::vector<float>(2 * 2 * 4, 7.0f));
    // Nine indices make three triangles. Each repeats a vertex, yet each still yields three edges.
    file.u32(9).u32(0).u32(1).u32(1).u32(1).u32(0).u32(0).u32(0).u32(0).u32(1);
    std::vector<NamedMesh> out;
    ASSERT_TRUE(readBytes(file.bytes(), out));
    const SmartReference<Mesh>& mesh = out[0].mesh;
    EXPECT_EQ(mesh->mAttribComponents[Mesh::ATTRIB_COLOR], 0);
    for (int set = 0; set < 6; ++set)
        EXPECT_EQ(channelOf(mesh, Mesh::ATTRIB_TEXCOORD0 + set), (std::vector<float>{float(set), 0, float(set), 1}));
    EXPECT_EQ(channelOf(mesh, Mesh::ATTRIB_TANGENT), (std::vector<float>{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(channelOf(mesh, Mesh::ATTRIB_BITANGENT), (std::vector<float>{0, 1, 0, 0, 1, 0}));
    ASSERT_EQ(mesh->mIndexCount, 9u);
    EXPECT_EQ(std::vector<uint32_t>(mesh->mIndices.get(), mesh->mIndices.get() + 9),
              (std::vector<uint32_t>{0, 1, 1, 1, 0, 0, 0, 0, 1}));
    // 3 triangles x 3 edges x 2 indices; the first triangle 0, 1, 1 gives the edges 0-1, 1-1 and
    // 1-0.
    ASSERT_EQ(mesh->mWireframeIndexCount, 18u);
    EXPECT_EQ(std::vector<uint32_t>(mesh->mWireframeIndices.get(), mesh->mWireframeIndices.get() + 6),
              (std::vector<uint32_t>{0, 1, 1, 1, 1, 0}));
}

TEST(MeshFileReader, TwoChunksInFileOrderAndAPartialTriangleKept)
{
    MeshBytes file;
    // The first chunk has normals flag 0 and then rest(), so no indices. The second lists four
    // indices, one more than a whole triangle.
    file.header(2).chunk("first", 3).u16(0).rest();
    file.chunk("second", 3).u16(0).u16(0).u16(0).u16(0).u16(0).u32(0).u32(4).u32(0).u32(1).u32(2).u32(1);
    std::vector<NamedMesh> out;
    ASSERT_TRUE(readBytes(file.bytes(), out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, "first");
    EXPECT_EQ(out[1].name, "second");
    EXPECT_EQ(out[1].mesh->mIndexCount, 4u);
    EXPECT_EQ(out[1].mesh->mWireframeIndexCount, 6u) << "only the whole triangle's edges";
    EXPECT_EQ(channelOf(out[1].mesh, Mesh::ATTRIB_POSITION)[8], 8.0f);
}

// Every prefix of a good file ends early somewhere: each one is refused
// whole, and the sanitizers see that nothing reads past it.
TEST(MeshFileReader, EveryTruncationIsRefused)
{
    MeshBytes file;
    // Positions, normals, colour width 4, one set of width 2, no tangents, skipped width 1 with
    // six floats, and one triangle: every block has data that a cut can split.
    file.header(1).chunk("cut", 3).u16(1).floats(std::vector<float>(9, 0.5f)).u16(4).floats(std::vector<float>(12, 1));
    file.u16(1).u16(2).floats(std::vector<float>(6, 0.25f)).u16(0).u16(0).u32(1).floats(std::vector<float>(6, 0));
    file.u32(3).u32(0).u32(1).u32(2);
    const std::string& bytes = file.bytes();
    std::vector<NamedMesh> out;
    // The whole file must read, so any refusal of a prefix comes from the cut alone.
    ASSERT_TRUE(readBytes(bytes, out));
    LogRecorder log;
    // Sizes run from 0 to one byte short of the whole file; out is reused because only the result
    // is checked.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(readBytes(bytes.substr(0, size), out)) << size;
}

// Counts the file cannot back up allocate nothing: a vertex count near
// 2^32 without data is refused by the mesh limit first.
TEST(MeshFileReader, HugeCountsAreRefusedBeforeAllocating)
{
    LogRecorder log;
    std::vector<NamedMesh> out;
    // Vertex count 0xffffffff with no position or normal data behind it.
    EXPECT_FALSE(readBytes(MeshBytes().header(1).name("big").u32(0xffffffffu).u16(0).u16(0).rest().bytes(), out));
    // A one-vertex chunk claiming 0xfffffff0 indices, with none following.
    EXPECT_FALSE(readBytes(MeshBytes().header(1).chunk("many", 1).u16(0).u16(0).u16(0).u16(0).u32(0)
                               .u32(0xfffffff0u).bytes(), out));
    // Skipped width 0xffffffff with nothing behind it.
    EXPECT_FALSE(readBytes(MeshBytes().header(1).chunk("wide", 1).u16(0).u16(0).u16(0).u16(0)
                               .u32(0xffffffffu).u32(0).bytes(), out));
}

} // namespace
} // namespace vesk
