/*
 * Runs MikkTSpace over an exploded copy of the mesh, in which each triangle corner is a vertex of
 * its own. The static callbacks read the copy's channels through cornerOf, and setTSpace writes
 * each corner's directions into tangent and bitangent channels that were cleared beforehand. weld
 * then merges the corners again. A failure at any step gives null, never a partly framed mesh.
 */
#include "corvane/scene/mesh/TangentGeneratorMikk.h"

#include "corvane/scene/mesh/MeshEditor.h"

#include <algorithm>

namespace vesk {

// Aggregate order must follow the field order of MikkTSpace::Interface, since the callbacks are
// matched by position.
const MikkTSpace::Interface TangentGeneratorMikk::sInterface = {
    getNumFaces, getNumVerticesPerFace, getPosition, getNormal, getTexCoord, setTSpace};

SmartReference<Mesh> TangentGeneratorMikk::generate(SmartReference<Mesh> mesh)
{
    if (!canGenerate(mesh))
        return SmartReference<Mesh>();
    // Exploding is what lets setTSpace give two corners that share a vertex in the given mesh
    // different frames.
    const SmartReference<Mesh> exploded = MeshEditor::explode(mesh);
    if (!exploded || !exploded->clearAttrib(Mesh::ATTRIB_TANGENT, 3) ||
        !exploded->clearAttrib(Mesh::ATTRIB_BITANGENT, 3))
        return SmartReference<Mesh>();
    MikkTSpace::Context context;
    context.interface = &sInterface;
    context.userData = exploded.get();
    // The context points at the copy, so every callback below reads and writes the exploded
    // channels.
    if (!MikkTSpace::genTangSpaceDefault(&context))
        return SmartReference<Mesh>();
    return MeshEditor::weld(exploded);
}

float* TangentGeneratorMikk::cornerOf(const MikkTSpace::Context* context, unsigned channel, int face, int vertex)
{
    const Mesh* mesh = static_cast<const Mesh*>(context->userData);
    // The offset is (3f + v) times the channel's component count. Example: face 2, corner 1 of a
    // three-component channel starts at float (6 + 1) * 3 = 21.
    return mesh->mAttribs[channel].get() + (size_t(face) * 3 + size_t(vertex)) * mesh->mAttribComponents[channel];
}

int TangentGeneratorMikk::getNumFaces(const MikkTSpace::Context* context)
{
    // In the exploded copy every triangle takes exactly three indices.
    return int(static_cast<const Mesh*>(context->userData)->mIndexCount / 3);
}

int TangentGeneratorMikk::getNumVerticesPerFace(const MikkTSpace::Context*, int) { return 3; }

void TangentGeneratorMikk::getPosition(const MikkTSpace::Context* context, float position[3], int face, int vertex)
{
    std::copy_n(cornerOf(context, Mesh::ATTRIB_POSITION, face, vertex), 3, position);
}

void TangentGeneratorMikk::getNormal(const MikkTSpace::Context* context, float normal[3], int face, int vertex)
{
    std::copy_n(cornerOf(context, Mesh::ATTRIB_NORMAL, face, vertex), 3, normal);
}

void TangentGeneratorMikk::getTexCoord(const MikkTSpace::Context* context, float texCoord[2], int face, int vertex)
{
    std::copy_n(cornerOf(context, Mesh::ATTRIB_TEXCOORD0, face, vertex), 2, texCoord);
}

void TangentGeneratorMikk::setTSpace(const MikkTSpace::Context* context, const float tangent[3],
                                     const float bitangent[3], float, float, bool, int face, int vertex)
{
    std::copy_n(tangent, 3, cornerOf(context, Mesh::ATTRIB_TANGENT, face, vertex));
    std::copy_n(bitangent, 3, cornerOf(context, Mesh::ATTRIB_BITANGENT, face, vertex));
}

} // namespace vesk
