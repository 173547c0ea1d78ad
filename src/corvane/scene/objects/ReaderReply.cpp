#include "corvane/scene/objects/ReaderReply.h"

#include <algorithm>

#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/scene/mesh/MeshLimits.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "corvane/scene/objects/ModelLoader.h"
#include "corvane/scene/objects/ReaderReplyRecord.h"

namespace vesk {

namespace {

using FieldLabel = Serializer::FieldLabel;
using RecordHeader = ReaderReplyRecord;

// Beside the meshes' own lists, what a reply may hold: block headers, names
// and the error text.
constexpr uint64_t sReplyOverhead = uint64_t(1) << 20;
// What each record costs the program beside its bytes (the mesh and its
// object), charged to the reply so that endless small records meet the
// limit as surely as large ones.
constexpr uint64_t sRecordCost = 4096;
// A record's first read; each further read asks for as much as has come,
// so the memory a record takes doubles at most, with bytes that arrived.
constexpr uint64_t sFirstRecordRead = uint64_t(64) << 10;

bool refuseReply(const char* why)
{
    Log::error("the model reader's reply %s", why);
    return false;
}

bool readNode(Serializer& in, int tangentMethod, std::vector<NamedMesh>& out)
{
    NamedMesh named;
    {
        ReadBlock node(sReaderReplyLabels.node, in);
        if (!node.read(sReaderReplyLabels.name, &named.name, 1) ||
            !node.read(sReaderReplyLabels.transform, &named.transform, 1) ||
            !node.read(sReaderReplyLabels.tangent, &named.tangentMethod, 1))
            return refuseReply("holds a mesh record without its node");
    }
    NamedMesh::settleTransform(named.transform, named.name.c_str());
    if (named.tangentMethod != TangentGenerator::TANGENT_METHOD_FROM_FILE && named.tangentMethod != tangentMethod)
        return refuseReply("names a tangent method other than the file's or the one asked for");
    named.mesh = ModelLoader::readMesh(in);
    if (!named.mesh)
        return refuseReply("holds a mesh that cannot be read");
    out.push_back(std::move(named));
    return true;
}

// The record's bytes, read in growing steps as they come: a size that the
// reply claims but does not send costs no more than the bytes that came.
bool readRecord(Stream& in, uint64_t size, std::vector<char>& bytes)
{
    bytes.clear();
    while (bytes.size() < size) {
        const uint64_t have = bytes.size();
        const uint64_t step = std::min(size - have, std::max(have, sFirstRecordRead));
        bytes.resize(size_t(have + step));
        if (in.read(bytes.data() + have, int64_t(step)) != int64_t(step))
            return false;
    }
    return true;
}

bool readEnd(Serializer& in, size_t meshCount, std::string& error)
{
    ReadBlock end(sReaderReplyLabels.end, in);
    uint32_t count = 0;
    if (!end.read(sReaderReplyLabels.count, &count, 1) || !end.read(sReaderReplyLabels.error, &error, 1))
        return refuseReply("holds an end record without its counts");
    return count == meshCount || refuseReply("ends with a count other than the meshes it sent");
}

} // namespace

bool ReaderReply::read(Stream& in, int tangentMethod, std::vector<NamedMesh>& out, std::string& error)
{
    out.clear();
    // The reply as a whole is held to what a mesh of an import may be.
    uint64_t left = MeshLimits::getMaxBytes() + sReplyOverhead;
    std::vector<char> bytes;
    for (;;) {
        RecordHeader header;
        if (in.read(&header, sizeof(header)) != int64_t(sizeof(header)))
            return refuseReply("is cut short");
        const bool end = header.kind == sReaderReplyLabels.end;
        if (!end && header.kind != sReaderReplyLabels.node)
            return refuseReply("holds a record of no known kind");
        if (header.size > left || left - header.size < sRecordCost)
            return refuseReply("holds more than a model may");
        left -= header.size + sRecordCost;
        if (!readRecord(in, header.size, bytes))
            return refuseReply("is cut short");
        // Parsed from memory: every count and size inside is measured against
        // the bytes that came.
        MemoryReadStream record(bytes.data(), int64_t(bytes.size()));
        Serializer serializer(record);
        if (end ? !readEnd(serializer, out.size(), error) : !readNode(serializer, tangentMethod, out))
            return false;
        char after;
        if (end)
            return in.read(&after, 1) == 0 || refuseReply("goes on after its end");
    }
}

} // namespace vesk
