#pragma once

#include <string>
#include <vector>

#include "corvane/platform/core/Serializer.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/Stream.h"
#include "corvane/scene/import/ImportFailure.h"
#include "corvane/scene/mesh/Mesh.h"
#include "corvane/scene/mesh/NamedMesh.h"

namespace vesk {

class Scene;
class SceneObject;

// Model files into scene objects: every reader returns a group named after
// the file (its name without folders, cut at the first '.') holding one mesh
// object per mesh found, not yet attached to the scene's tree. And meshes
// to and from files. The mesh blocks that a mesh object writes into
// the scene file after its own block: "Desc" with the counts, one "Attrib"
// per channel with its floats in a raw "AttrDat" block, "Indices" with raw
// "IndDat" and "Wframe" with raw "WFrDat".
class ModelLoader
{
public:
    // Picks the reader by the path's file type; empty, with a log line, for a
    // null path, a file that cannot be opened, an unknown type, a reader's
    // failure or memory that runs out, whatever the format; failure, when
    // given, then says which (with a group it is REASON_NONE, or a reason
    // ImportFailure::inPart names for a file read in part).
    static SmartReference<SceneObject> readFile(const char* path, Scene* scene, int tangentMethod,
                                                ImportFailure* failure = nullptr);
    // The system's own "mesh" files; empty for a broken file. The path only
    // names the group.
    static SmartReference<SceneObject> readStreamMESH(Stream& stream, const char* path, Scene* scene,
                                                      ImportFailure* failure = nullptr);
    // Wavefront OBJ; a file without faces gives a group without children,
    // one with a damaged line nothing (failure then names the line).
    static SmartReference<SceneObject> readStreamOBJ(Stream& stream, const char* path, Scene* scene,
                                                     int tangentMethod, ImportFailure* failure = nullptr);
    // FBX, COLLADA, DXF and 3D Studio through the import library, which
    // runs in the model reader program (ModelReaderProcess): failure then
    // says why the reader failed, or, with the group, why the reader left
    // part of the file out (REASON_PART_MEMORY, REASON_PART_DAMAGED).
    static SmartReference<SceneObject> readStreamFBX(Stream& stream, const char* path, Scene* scene,
                                                     int tangentMethod, ImportFailure* failure = nullptr);
    // The name every reader gives its group.
    static std::string groupName(const char* path);
    // The end of an import that ran out of memory: the log line, failure
    // (when given) set to memory, and the empty group.
    static SmartReference<SceneObject> ranOutOfMemory(const char* path, ImportFailure* failure);

    // False for a null mesh, and when a block could not be committed.
    static bool writeMesh(Serializer& out, const SmartReference<Mesh>& mesh);

    // The mesh the blocks describe. Null, with a log line, for a missing
    // "Desc" block or one of the "Attrib" blocks it counts, a field of them
    // that cannot be read, a mesh beyond MeshLimits, a
    // declared channel or index list whose data is missing or short, vertices
    // without positions, or an index not below the vertex count: nothing is allocated for a list
    // before its data is found and holds the declared size, and no mesh
    // leaves here that could make a reader leave its channels. Memory that
    // runs out for the mesh or a list throws std::bad_alloc, for the reader
    // of the whole file to catch.
    static SmartReference<Mesh> readMesh(Serializer& in);

private:
    // The group of the meshes that read gives, the one place where a failed
    // allocation of any reader or of the group is caught: empty, and the
    // failure says memory, then; refusal when the reader refuses the file.
    template <typename Read>
    static SmartReference<SceneObject> readGroup(const char* path, Scene* scene, ImportFailure* failure,
                                                 ImportFailure::Reason refusal, Read read);
    // The group of the file's meshes, each a mesh object with the shared
    // default material, its values made finite (FiniteMeshValues). Throws std::bad_alloc for a buffer that the device
    // refused for memory.
    static SmartReference<SceneObject> makeGroup(const char* path, Scene* scene, std::vector<NamedMesh>& meshes);
};

} // namespace vesk
