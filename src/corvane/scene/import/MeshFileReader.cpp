#include "corvane/scene/import/MeshFileReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "corvane/platform/core/Log.h"
#include "corvane/scene/mesh/MeshLimits.h"
#include "corvane/scene/mesh/TangentGenerator.h"

namespace vesk {

namespace {

const char* const sInvalid = "invalid mesh file";
constexpr unsigned sTextureSets = 6;
constexpr float sZeros[3] = {0.0f, 0.0f, 0.0f};
constexpr float sBlack[3] = {0.0f, 0.0f, 1.0f};
// Longer names are cut: the rest is read past, not kept.
constexpr size_t sMaxNameBytes = 4096;

} // namespace

// The fields of one chunk, read in file order into its mesh. Each read
// checks the bytes left first; any failure leaves the chunk unusable.
class MeshFileReader::Chunk
{
public:
    explicit Chunk(Stream& stream) : mStream(stream) {}

    bool read(NamedMesh& out)
    {
        if (!readName(out.name) || !u32(mVertexCount) || !room(6))
            return false;
        mMesh = new Mesh(MeshDesc{0, mVertexCount, 0});
        return fixedChannel(Mesh::ATTRIB_POSITION, sZeros) && fixedChannel(Mesh::ATTRIB_NORMAL, sBlack) &&
               countedChannel(Mesh::ATTRIB_COLOR) && textureSets() && countedChannel(Mesh::ATTRIB_TANGENT) &&
               countedChannel(Mesh::ATTRIB_BITANGENT) && skippedWidth() && indices() && (out.mesh = mMesh, true);
    }

private:
    int64_t bytesLeft() const { return mStream.length() - mStream.getPosition(); }

    bool u16(uint16_t& value) { return mStream.read(&value, 2) == 2; }
    bool u32(uint32_t& value) { return mStream.read(&value, 4) == 4; }

    bool skip(uint64_t bytes)
    {
        return bytes <= uint64_t(bytesLeft()) && mStream.setPosition(mStream.getPosition() + int64_t(bytes));
    }

    // A list asked of the mesh once its count is known to be backed by the
    // file and within the mesh limit: null then means memory ran out, which
    // says nothing against the file and fails the read as memory.
    template <typename Value>
    static Value* had(Value* list)
    {
        if (!list)
            throw std::bad_alloc();
        return list;
    }

    // Whether the mesh may hold more floats per vertex; counts them if so.
    bool room(uint64_t floats)
    {
        if (!MeshLimits::check(MeshDesc{0, mVertexCount, 0}, mFloatsPerVertex + floats))
            return false;
        mFloatsPerVertex += floats;
        return true;
    }

    // The name up to its NUL, read in pieces; the stream is left after it.
    bool readName(std::string& name)
    {
        char piece[256];
        for (;;) {
            const int64_t start = mStream.getPosition();
            const int64_t got = mStream.read(piece, sizeof(piece));
            if (got <= 0)
                return false;
            const void* end = std::memchr(piece, 0, size_t(got));
            const size_t length = end ? size_t(static_cast<const char*>(end) - piece) : size_t(got);
            name.append(piece, std::min(length, sMaxNameBytes - std::min(name.size(), sMaxNameBytes)));
            if (end)
                return mStream.setPosition(start + int64_t(length) + 1);
        }
    }

    bool floats(float* values, uint64_t count)
    {
        const uint64_t bytes = 4 * count;
        return bytes <= uint64_t(bytesLeft()) && mStream.read(values, int64_t(bytes)) == int64_t(bytes);
    }

    // A channel of components floats per vertex from the file.
    bool channelData(unsigned channel, uint32_t components)
    {
        const uint64_t count = uint64_t(mVertexCount) * components;
        // A component count beyond 8 bits has no channel to go to.
        if (components == 0 || components > 255 || mVertexCount == 0)
            return skip(4 * count);
        if (4 * count > uint64_t(bytesLeft()) || !room(components))
            return false;
        return floats(had(mMesh->allocAttrib(channel, uint8_t(components))), count);
    }

    // Position and normal: three components always, the default when the
    // file has none.
    bool fixedChannel(unsigned channel, const float* fill)
    {
        uint16_t present = 0;
        if (!u16(present))
            return false;
        if (mVertexCount == 0)
            return true;
        float* values = had(mMesh->allocAttrib(channel, 3, fill));
        return present == 0 || floats(values, uint64_t(mVertexCount) * 3);
    }

    bool countedChannel(unsigned channel)
    {
        uint16_t components = 0;
        return u16(components) && channelData(channel, components);
    }

    // Sets beyond the sixth have no channel and are passed over.
    bool textureSets()
    {
        uint16_t sets = 0;
        if (!u16(sets))
            return false;
        for (unsigned set = 0; set < sets; ++set) {
            uint16_t components = 0;
            if (!u16(components))
                return false;
            const bool kept = set < sTextureSets;
            if (!(kept ? channelData(Mesh::ATTRIB_TEXCOORD0 + set, components)
                       : skip(4 * uint64_t(mVertexCount) * components)))
                return false;
        }
        return true;
    }

    bool skippedWidth()
    {
        uint32_t width = 0;
        if (!u32(width))
            return false;
        // Both factors are below 2^32, so the product fits; the factor 8 is
        // checked by division.
        const uint64_t values = uint64_t(mVertexCount) * width;
        return values <= uint64_t(bytesLeft()) / 8 && skip(8 * values);
    }

    // The triangles as the file lists them, an index count that is not a
    // multiple of three included; the wireframe has the edges of the whole
    // triangles. An index beyond the vertices refuses the file.
    bool indices()
    {
        uint32_t count = 0;
        if (!u32(count))
            return false;
        if (count == 0)
            return true;
        const uint64_t wireframe = 2 * (uint64_t(count) - count % 3);
        if (4 * uint64_t(count) > uint64_t(bytesLeft()) || wireframe > UINT32_MAX ||
            !MeshLimits::check(MeshDesc{count, mVertexCount, uint32_t(wireframe)}, mFloatsPerVertex))
            return false;
        uint32_t* list = had(mMesh->allocIndices(count));
        if (mStream.read(list, 4 * int64_t(count)) != 4 * int64_t(count))
            return false;
        if (!mMesh->indicesInRange())
            return false;
        if (wireframe == 0)
            return true;
        uint32_t* lines = had(mMesh->allocWireframeIndices(uint32_t(wireframe)));
        for (uint32_t t = 0; t + 3 <= count; t += 3, lines += 6) {
            const uint32_t a = list[t], b = list[t + 1], c = list[t + 2];
            const uint32_t segments[6] = {a, b, b, c, c, a};
            std::memcpy(lines, segments, sizeof(segments));
        }
        return true;
    }

    Stream& mStream;
    uint32_t mVertexCount = 0;
    uint64_t mFloatsPerVertex = 0;
    SmartReference<Mesh> mMesh;
};

bool MeshFileReader::read(Stream& stream, std::vector<NamedMesh>& out)
{
    out.clear();
    uint32_t format = 1;
    uint32_t chunks = 0;
    if (stream.read(&format, 4) != 4 || format != 0 || stream.read(&chunks, 4) != 4) {
        Log::error("%s", sInvalid);
        return false;
    }
    if (chunks == 0) {
        Log::error("%s, chunk count is <= 0", sInvalid);
        return false;
    }
    for (uint32_t c = 0; c < chunks; ++c) {
        NamedMesh named;
        named.tangentMethod = TangentGenerator::TANGENT_METHOD_FROM_FILE;
        if (!Chunk(stream).read(named)) {
            Log::error("%s", sInvalid);
            out.clear();
            return false;
        }
        out.push_back(std::move(named));
    }
    return true;
}

} // namespace vesk
