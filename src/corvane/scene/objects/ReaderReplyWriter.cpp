#include "corvane/scene/objects/ReaderReplyWriter.h"

#include "corvane/platform/core/GatherWriteStream.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/scene/mesh/MeshBlocks.h"
#include "corvane/scene/objects/ReaderReplyRecord.h"

namespace vesk {

namespace {

// The record's blocks gathered first: its header names their size.
bool writeRecord(Stream& out, Serializer::FieldLabel kind, const GatherWriteStream& blocks)
{
    const ReaderReplyRecord header{kind, uint64_t(blocks.length())};
    return out.write(&header, sizeof(header)) == int64_t(sizeof(header)) && blocks.sendTo(out);
}

} // namespace

bool ReaderReplyWriter::writeMesh(Stream& out, const NamedMesh& mesh)
{
    // The lists go out of the mesh itself, which outlives the record; so does
    // the node block, the one block that may be large enough to be sent from
    // where it lies.
    GatherWriteStream blocks;
    Serializer serializer(blocks);
    WriteBlock node(sReaderReplyLabels.node, serializer);
    node.write(sReaderReplyLabels.name, &mesh.name, 1);
    node.write(sReaderReplyLabels.transform, &mesh.transform, 1);
    node.write(sReaderReplyLabels.tangent, &mesh.tangentMethod, 1);
    return node.commit() && MeshBlocks::write(serializer, mesh.mesh) &&
           writeRecord(out, sReaderReplyLabels.node, blocks);
}

bool ReaderReplyWriter::writeEnd(Stream& out, uint32_t meshCount, const std::string& error)
{
    GatherWriteStream blocks;
    Serializer serializer(blocks);
    WriteBlock end(sReaderReplyLabels.end, serializer);
    end.write(sReaderReplyLabels.count, &meshCount, 1);
    end.write(sReaderReplyLabels.error, &error, 1);
    return end.commit() && writeRecord(out, sReaderReplyLabels.end, blocks);
}

} // namespace vesk
