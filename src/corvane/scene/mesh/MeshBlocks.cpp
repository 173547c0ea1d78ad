/*
 * Writes one mesh as the block sequence that MeshBlocks names: the counts, then each channel's
 * shape and its raw floats, then each index list behind a bare header block. Every block is opened
 * by a WriteBlock or WriteRawBlock and closed by its commit. Writing goes on after a failure, so
 * every block is still attempted, and a single false result reports any failure.
 */
#include "corvane/scene/mesh/MeshBlocks.h"

#include "corvane/platform/core/WriteBlock.h"
#include "corvane/platform/core/WriteRawBlock.h"

namespace vesk {

namespace {

bool writeBareBlock(Serializer& out, Serializer::FieldLabel label)
{
    WriteBlock block(label, out);
    return block.commit();
}

bool writeRawBlock(Serializer& out, Serializer::FieldLabel label, const void* data, uint64_t size)
{
    WriteRawBlock raw(label, out);
    // A size of 0 writes nothing and counts as written; otherwise the stream must take every byte.
    const bool written = size == 0 || out.getStream().write(data, int64_t(size)) == int64_t(size);
    // The commit comes first in the expression, so the block is closed even when the data did not
    // go out.
    return raw.commit() && written;
}

} // namespace

bool MeshBlocks::write(Serializer& out, const SmartReference<Mesh>& mesh)
{
    if (!mesh)
        return false;
    // Every channel gets an Attrib block, absent ones included with 0 components.
    const uint8_t channelCount = Mesh::ATTRIB_COUNT;
    WriteBlock desc(sDescBlock, out);
    desc.write(sVertexCountField, &mesh->mVertexCount, 1);
    desc.write(sIndexCountField, &mesh->mIndexCount, 1);
    desc.write(sWireframeCountField, &mesh->mWireframeIndexCount, 1);
    desc.write(sChannelCountField, &channelCount, 1);
    bool written = desc.commit();
    for (uint8_t channel = 0; channel < channelCount; ++channel) {
        const uint8_t components = mesh->mAttribComponents[channel];
        WriteBlock attrib(sAttribBlock, out);
        attrib.write(sChannelField, &channel, 1);
        attrib.write(sComponentsField, &components, 1);
        written = attrib.commit() && written;
        if (components != 0 && mesh->mVertexCount != 0)
            written = writeRawBlock(out, sAttribDataBlock, mesh->mAttribs[channel].get(),
                                    4 * uint64_t(mesh->mVertexCount) * components) &&
                      written;
    }
    written = writeBareBlock(out, sIndicesBlock) && written;
    written = writeRawBlock(out, sIndexDataBlock, mesh->mIndices.get(), 4 * uint64_t(mesh->mIndexCount)) && written;
    written = writeBareBlock(out, sWireframeBlock) && written;
    written = writeRawBlock(out, sWireframeDataBlock, mesh->mWireframeIndices.get(),
                            4 * uint64_t(mesh->mWireframeIndexCount)) &&
              written;
    return written;
}

} // namespace vesk
