#include "corvane/scene/objects/ReaderReply.h"

#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/StreamSection.h"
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

// Where a refusal's line goes: the log, or the caller's text.
struct Refusal
{
    std::string* line;

    bool operator()(const char* why) const
    {
        const std::string said = std::string("the model reader's reply ") + why;
        if (line)
            *line = said;
        else
            Log::error("%s", said.c_str());
        return false;
    }
};

// Whether the record's blocks took all of it, as the reader writes them:
// bytes after them are none the reader sends.
bool wholeRecord(const Serializer& in)
{
    return in.getStream().getPosition() == in.getStream().length();
}

bool readNode(Serializer& in, int tangentMethod, std::vector<NamedMesh>& out, const Refusal& refuse)
{
    NamedMesh named;
    {
        ReadBlock node(sReaderReplyLabels.node, in);
        if (!node.read(sReaderReplyLabels.name, &named.name, 1) ||
            !node.read(sReaderReplyLabels.transform, &named.transform, 1) ||
            !node.read(sReaderReplyLabels.tangent, &named.tangentMethod, 1))
            return refuse("holds a mesh record without its node");
    }
    NamedMesh::settleTransform(named.transform, named.name.c_str());
    if (named.tangentMethod != TangentGenerator::TANGENT_METHOD_FROM_FILE && named.tangentMethod != tangentMethod)
        return refuse("names a tangent method other than the file's or the one asked for");
    named.mesh = ModelLoader::readMesh(in);
    if (!named.mesh || !wholeRecord(in))
        return refuse("holds a mesh that cannot be read");
    out.push_back(std::move(named));
    return true;
}

bool readEnd(Serializer& in, size_t meshCount, std::string& error, const Refusal& refuse)
{
    ReadBlock end(sReaderReplyLabels.end, in);
    uint32_t count = 0;
    if (!end.read(sReaderReplyLabels.count, &count, 1) || !end.read(sReaderReplyLabels.error, &error, 1))
        return refuse("holds an end record without its counts");
    if (!wholeRecord(in))
        return refuse("goes on after its end");
    return count == meshCount || refuse("ends with a count other than the meshes it sent");
}

} // namespace

bool ReaderReply::read(Stream& in, int tangentMethod, std::vector<NamedMesh>& out, std::string& error,
                       std::string* refusal)
{
    out.clear();
    const Refusal refuse{refusal};
    // The reply as a whole is held to what a mesh of an import may be.
    uint64_t left = MeshLimits::getMaxBytes() + sReplyOverhead;
    for (;;) {
        RecordHeader header;
        if (in.read(&header, sizeof(header)) != int64_t(sizeof(header)))
            return refuse("is cut short");
        const bool end = header.kind == sReaderReplyLabels.end;
        if (!end && header.kind != sReaderReplyLabels.node)
            return refuse("holds a record of no known kind");
        if (header.size > left || left - header.size < sRecordCost)
            return refuse("holds more than a model may");
        left -= header.size + sRecordCost;
        // Parsed as it comes, a block at a time, never held whole: the
        // mesh's lists grow with their bytes, so a record that claims more
        // than it sends costs no more than the block it failed in. Its
        // blocks are read in the order the reader writes them, so the first
        // block the reader would not have written there (a zero header, a
        // block of another kind) ends the reading, the rest unread.
        StreamSection record(in, int64_t(header.size));
        Serializer serializer(record, Serializer::SEARCH_NEXT);
        if (end ? !readEnd(serializer, out.size(), error, refuse) : !readNode(serializer, tangentMethod, out, refuse))
            return false;
        char after;
        if (end)
            return in.read(&after, 1) == 0 || refuse("goes on after its end");
    }
}

} // namespace vesk
