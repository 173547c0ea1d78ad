#include "corvane/scene/objects/ReaderReplyWriter.h"

#include "corvane/platform/core/GatherWriteStream.h"
#include "corvane/platform/core/WriteBlock.h"
#include "corvane/scene/mesh/MeshBlocks.h"
#include "corvane/scene/objects/ReaderReplyRecord.h"

namespace vesk {

namespace {

constexpr ReaderReplyRecord::Labels sLabel;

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
    WriteBlock node(sLabel.node, serializer);
    node.write(sLabel.name, &mesh.name, 1);
    node.write(sLabel.transform, &mesh.transform, 1);
    node.write(sLabel.tangent, &mesh.tangentMethod, 1);
    return node.commit() && MeshBlocks::write(serializer, mesh.mesh) && writeRecord(out, sLabel.node, blocks);
}

bool ReaderReplyWriter::writeEnd(Stream& out, uint32_t meshCount, const std::string& error)
{
    GatherWriteStream blocks;
    Serializer serializer(blocks);
    WriteBlock end(sLabel.end, serializer);
    end.write(sLabel.count, &meshCount, 1);
    end.write(sLabel.error, &error, 1);
    return end.commit() && writeRecord(out, sLabel.end, blocks);
}

} // namespace vesk
