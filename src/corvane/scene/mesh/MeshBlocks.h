#pragma once

#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/scene/mesh/Mesh.h"

namespace vesk {

// A mesh as the blocks of a scene file hold it, and as the model reader
// sends it: a "Desc" block with the counts, then per channel an "Attrib"
// block and the channel's raw data block, then a bare "Indices" block and
// the raw index list, and a bare "Wframe" block and the raw wireframe index
// list. ModelLoader reads and writes scene files' meshes through it; the
// model reader writes with it alone, without the scene objects.
class MeshBlocks
{
public:
    using FieldLabel = Serializer::FieldLabel;

    static constexpr FieldLabel sDescBlock = Serializer::makeLabel("Desc");
    static constexpr FieldLabel sVertexCountField = Serializer::makeLabel("vcount");
    static constexpr FieldLabel sIndexCountField = Serializer::makeLabel("icount");
    static constexpr FieldLabel sWireframeCountField = Serializer::makeLabel("wcount");
    static constexpr FieldLabel sChannelCountField = Serializer::makeLabel("acount");
    static constexpr FieldLabel sAttribBlock = Serializer::makeLabel("Attrib");
    static constexpr FieldLabel sChannelField = Serializer::makeLabel("id");
    static constexpr FieldLabel sComponentsField = Serializer::makeLabel("comps");
    static constexpr FieldLabel sAttribDataBlock = Serializer::makeLabel("AttrDat");
    static constexpr FieldLabel sIndicesBlock = Serializer::makeLabel("Indices");
    static constexpr FieldLabel sIndexDataBlock = Serializer::makeLabel("IndDat");
    static constexpr FieldLabel sWireframeBlock = Serializer::makeLabel("Wframe");
    static constexpr FieldLabel sWireframeDataBlock = Serializer::makeLabel("WFrDat");

    // False for a null mesh, and when a block could not be committed.
    static bool write(Serializer& out, const SmartReference<Mesh>& mesh);
};

} // namespace vesk
