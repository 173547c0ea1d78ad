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

constexpr ReaderReplyRecord::Labels sLabel;
using RecordHeader = ReaderReplyRecord;

// Beside the mesh's own lists, what a record may hold: block headers, the
// name and the error text.
constexpr uint64_t sRecordOverhead = uint64_t(1) << 20;

bool refuse(const char* why)
{
    Log::error("the model reader's reply %s", why);
    return false;
}

bool readNode(Serializer& in, int tangentMethod, std::vector<NamedMesh>& out)
{
    NamedMesh named;
    {
        ReadBlock node(sLabel.node, in);
        if (!node.read(sLabel.name, &named.name, 1) || !node.read(sLabel.transform, &named.transform, 1) ||
            !node.read(sLabel.tangent, &named.tangentMethod, 1))
            return refuse("holds a mesh record without its node");
    }
    if (named.tangentMethod != TangentGenerator::TANGENT_METHOD_FROM_FILE && named.tangentMethod != tangentMethod)
        return refuse("names a tangent method other than the file's or the one asked for");
    named.mesh = ModelLoader::readMesh(in);
    if (!named.mesh)
        return refuse("holds a mesh that cannot be read");
    out.push_back(std::move(named));
    return true;
}

bool readEnd(Serializer& in, size_t meshCount, std::string& error)
{
    ReadBlock end(sLabel.end, in);
    uint32_t count = 0;
    if (!end.read(sLabel.count, &count, 1) || !end.read(sLabel.error, &error, 1))
        return refuse("holds an end record without its counts");
    return count == meshCount || refuse("ends with a count other than the meshes it sent");
}

} // namespace

bool ReaderReply::read(Stream& in, int tangentMethod, std::vector<NamedMesh>& out, std::string& error)
{
    out.clear();
    for (;;) {
        RecordHeader header;
        if (in.read(&header, sizeof(header)) != int64_t(sizeof(header)))
            return refuse("is cut short");
        if (header.size > MeshLimits::getMaxBytes() + sRecordOverhead)
            return refuse("holds a record larger than a mesh may be");
        StreamSection section(in, int64_t(header.size));
        Serializer serializer(section);
        const bool end = header.kind == sLabel.end;
        if (!end && header.kind != sLabel.node)
            return refuse("holds a record of no known kind");
        if (end ? !readEnd(serializer, out.size(), error) : !readNode(serializer, tangentMethod, out))
            return false;
        // Blocks of a list that the mesh does not have (an empty wireframe)
        // go unread: the next record starts where this one says it ends.
        if (!section.setPosition(section.length()))
            return refuse("is cut short");
        char after;
        if (end)
            return in.read(&after, 1) == 0 || refuse("goes on after its end");
    }
}

} // namespace vesk
