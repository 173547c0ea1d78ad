#include "corvane/scene/objects/ModelLoader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <new>

#include "corvane/platform/core/FileStream.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/ReadBlock.h"
#include "corvane/platform/core/ReadRawBlock.h"
#include "corvane/scene/import/ColladaIndexCheck.h"
#include "corvane/scene/objects/GroupSceneObject.h"
#include "corvane/scene/import/MeshFileReader.h"
#include "corvane/scene/mesh/FiniteMeshValues.h"
#include "corvane/scene/mesh/MeshBlocks.h"
#include "corvane/scene/mesh/MeshLimits.h"
#include "corvane/scene/objects/MeshSceneObject.h"
#include "corvane/scene/objects/ModelReaderProcess.h"
#include "corvane/scene/import/OBJReader.h"

namespace vesk {

namespace {

using FieldLabel = Serializer::FieldLabel;

constexpr FieldLabel sDescBlock = MeshBlocks::sDescBlock;
constexpr FieldLabel sVertexCountField = MeshBlocks::sVertexCountField;
constexpr FieldLabel sIndexCountField = MeshBlocks::sIndexCountField;
constexpr FieldLabel sWireframeCountField = MeshBlocks::sWireframeCountField;
constexpr FieldLabel sChannelCountField = MeshBlocks::sChannelCountField;
constexpr FieldLabel sAttribBlock = MeshBlocks::sAttribBlock;
constexpr FieldLabel sChannelField = MeshBlocks::sChannelField;
constexpr FieldLabel sComponentsField = MeshBlocks::sComponentsField;
constexpr FieldLabel sAttribDataBlock = MeshBlocks::sAttribDataBlock;
constexpr FieldLabel sIndicesBlock = MeshBlocks::sIndicesBlock;
constexpr FieldLabel sIndexDataBlock = MeshBlocks::sIndexDataBlock;
constexpr FieldLabel sWireframeBlock = MeshBlocks::sWireframeBlock;
constexpr FieldLabel sWireframeDataBlock = MeshBlocks::sWireframeDataBlock;
// Older files keep a list inside its block instead of a raw block after it.
constexpr FieldLabel sDataField = Serializer::makeLabel("data");

// A list's first read from a raw block; each further read asks for as much
// as the list holds, so the list grows with the bytes that came, at most
// doubling.
constexpr uint64_t sFirstListRead = uint64_t(64) << 10;

// One list of a mesh: which blocks hold it, and how the mesh makes room for
// it as its data comes (from the values held to the values wanted).
struct ListSource
{
    const char* what;
    FieldLabel rawLabel;
    uint64_t bytes;
    std::function<void*(size_t held, size_t values)> grow;
};

bool refuse(const char* what, const char* why)
{
    Log::error("mesh %s %s, mesh refused", what, why);
    return false;
}

// Room for the list's first bytes, what it held kept; a list that memory
// cannot hold throws std::bad_alloc, as the mesh's own allocation does: a
// mesh dropped for it would be lost from the scene, while a failed read
// loses nothing. Every list is of 4-byte values.
char* growList(const ListSource& source, uint64_t heldBytes, uint64_t bytes)
{
    void* list = source.grow(size_t(heldBytes / 4), size_t(bytes / 4));
    if (!list)
        throw std::bad_alloc();
    return static_cast<char*>(list);
}

// The raw data's bytes as they come, the list grown with them: a count that
// the blocks claim costs no more than the bytes that came.
bool fillList(Stream& stream, const ListSource& source)
{
    uint64_t held = 0;
    while (held < source.bytes) {
        const uint64_t step = std::min(source.bytes - held, std::max(held, sFirstListRead));
        char* list = growList(source, held, held + step);
        if (stream.read(list + held, int64_t(step)) != int64_t(step))
            return false;
        held += step;
    }
    return true;
}

// Fills the list from the block's "data" field when it has one, else from
// the raw block that follows. A raw block longer than the list is passed
// over whole.
bool readList(Serializer& in, ReadBlock& block, const ListSource& source)
{
    const int64_t fieldSize = block.getFieldSize(sDataField);
    if (fieldSize >= 0) {
        if (uint64_t(fieldSize) != source.bytes)
            return refuse(source.what, "data field has the wrong size");
        return block.read(sDataField, growList(source, 0, source.bytes), uint32_t(source.bytes));
    }
    ReadRawBlock raw(source.rawLabel, in);
    if (!raw.found)
        return refuse(source.what, "data is missing");
    // Read in order, the data is as it was written, the list's size exactly;
    // any other is refused before its bytes are read.
    if (in.searchesNextOnly() && raw.dataSize != source.bytes)
        return refuse(source.what, "data has the wrong size");
    Stream& stream = in.getStream();
    const int64_t end = stream.getPosition() + int64_t(raw.dataSize);
    const bool read = raw.dataSize >= source.bytes && fillList(stream, source);
    if (!read)
        refuse(source.what, "data is short");
    // The next search must start at a block header, not inside this data.
    return stream.setPosition(end) && read;
}

bool readChannels(Serializer& in, uint8_t channelCount, Mesh& mesh, const MeshDesc& desc)
{
    uint64_t floatsPerVertex = 0;
    for (unsigned i = 0; i < channelCount; ++i) {
        ReadBlock attrib(sAttribBlock, in);
        if (!attrib.found())
            return refuse("channel", "block is missing");
        uint8_t channel = Mesh::ATTRIB_COUNT;
        uint8_t components = 0;
        if (!attrib.read(sChannelField, &channel, 1) || !attrib.read(sComponentsField, &components, 1))
            return refuse("channel", "block cannot be read");
        // Read in order, every channel comes once, in the order of its number.
        if (in.searchesNextOnly() && channel != i)
            return refuse("channel", "is out of order");
        if (channel >= Mesh::ATTRIB_COUNT)
            continue;
        if (components == 0 || desc.vertexCount == 0) {
            mesh.allocAttrib(channel, 0);
            continue;
        }
        floatsPerVertex += components;
        if (!MeshLimits::check(desc, floatsPerVertex))
            return false;
        const ListSource source{"channel", sAttribDataBlock, 4 * uint64_t(desc.vertexCount) * components,
                                [&mesh, channel, components](size_t held, size_t values) {
                                    return mesh.growAttrib(channel, components, held, values);
                                }};
        if (!readList(in, attrib, source))
            return false;
    }
    return true;
}

// The index list of the block; every index must name a vertex. A file may
// lack the blocks of an empty list, a stream read in order holds them.
bool readIndices(Serializer& in, FieldLabel blockLabel, const ListSource& source,
                 const std::function<bool()>& inRange)
{
    if (source.bytes == 0 && !in.searchesNextOnly())
        return true;
    ReadBlock block(blockLabel, in);
    if (!block.found())
        return refuse(source.what, "block is missing");
    if (!readList(in, block, source))
        return false;
    return inRange() || refuse(source.what, "names a vertex beyond the vertex count");
}

} // namespace

bool ModelLoader::writeMesh(Serializer& out, const SmartReference<Mesh>& mesh)
{
    return MeshBlocks::write(out, mesh);
}

SmartReference<Mesh> ModelLoader::readMesh(Serializer& in)
{
    MeshDesc desc;
    uint8_t channelCount = 0;
    {
        ReadBlock block(sDescBlock, in);
        if (!block.found()) {
            refuse("description", "block is missing");
            return {};
        }
        if (!block.read(sVertexCountField, &desc.vertexCount, 1) || !block.read(sIndexCountField, &desc.indexCount, 1) ||
            !block.read(sWireframeCountField, &desc.wireframeIndexCount, 1) ||
            !block.read(sChannelCountField, &channelCount, 1)) {
            refuse("description", "block cannot be read");
            return {};
        }
    }
    if (!MeshLimits::check(desc, 0))
        return {};
    // The lists come with their data, not with the counts.
    SmartReference<Mesh> mesh(new Mesh(MeshDesc{0, desc.vertexCount, 0}));
    Mesh& m = *mesh;
    const ListSource indices{"index list", sIndexDataBlock, 4 * uint64_t(desc.indexCount),
                             [&m, &desc](size_t held, size_t values) {
                                 return m.growIndices(desc.indexCount, held, values);
                             }};
    const ListSource wireframe{"wireframe index list", sWireframeDataBlock, 4 * uint64_t(desc.wireframeIndexCount),
                               [&m, &desc](size_t held, size_t values) {
                                   return m.growWireframeIndices(desc.wireframeIndexCount, held, values);
                               }};
    if (!readChannels(in, channelCount, m, desc) ||
        !readIndices(in, sIndicesBlock, indices, [&m] { return m.indicesInRange(); }) ||
        !readIndices(in, sWireframeBlock, wireframe, [&m] { return m.wireframeIndicesInRange(); }))
        return {};
    // A count that no positions back would still be packed and uploaded
    // vertex by vertex.
    if (desc.vertexCount != 0 && !m.hasAttrib(Mesh::ATTRIB_POSITION, 1)) {
        refuse("position channel", "does not hold the vertex count");
        return {};
    }
    return mesh;
}

namespace {

using ReadStream = SmartReference<SceneObject> (*)(Stream&, const char*, Scene*, int, ImportFailure*);

struct ModelReader
{
    FileType::Type type;
    ReadStream read;
};

SmartReference<SceneObject> readMESH(Stream& stream, const char* path, Scene* scene, int, ImportFailure* failure)
{
    return ModelLoader::readStreamMESH(stream, path, scene, failure);
}

const ModelReader sReaders[] = {
    {FileType::TYPE_MESH, readMESH},
    {FileType::TYPE_OBJ, ModelLoader::readStreamOBJ},
    {FileType::TYPE_FBX, ModelLoader::readStreamFBX},
    {FileType::TYPE_DAE, ModelLoader::readStreamFBX},
    {FileType::TYPE_DXF, ModelLoader::readStreamFBX},
    {FileType::TYPE_3DS, ModelLoader::readStreamFBX},
};

void fail(ImportFailure* failure, ImportFailure::Reason reason, int error = 0)
{
    if (failure)
        *failure = ImportFailure{reason, error};
}

} // namespace

SmartReference<SceneObject> ModelLoader::readFile(const char* path, Scene* scene, int tangentMethod,
                                                  ImportFailure* failure)
{
    fail(failure, ImportFailure::REASON_NONE);
    if (!path) {
        fail(failure, ImportFailure::REASON_OPEN, EINVAL);
        return SmartReference<SceneObject>();
    }
    FileStream stream(path);
    if (!stream.valid()) {
        fail(failure, ImportFailure::REASON_OPEN, errno);
        Log::error("cannot open model file %s", path);
        return SmartReference<SceneObject>();
    }
    Log::info("opening model %s", path);
    for (const ModelReader& reader : sReaders)
        if (FileType::fileIsOfType(path, reader.type))
            return reader.read(stream, path, scene, tangentMethod, failure);
    fail(failure, ImportFailure::REASON_TYPE);
    Log::error("cannot determine file type of model %s", path);
    return SmartReference<SceneObject>();
}

template <typename Read>
SmartReference<SceneObject> ModelLoader::readGroup(const char* path, Scene* scene, ImportFailure* failure,
                                                   ImportFailure::Reason refusal, Read read)
{
    try {
        std::vector<NamedMesh> meshes;
        if (read(meshes))
            return makeGroup(path, scene, meshes);
        fail(failure, refusal);
    } catch (const std::bad_alloc&) {
        // What was made so far goes with the unwinding: the scene never sees
        // part of a model.
        return ranOutOfMemory(path, failure);
    }
    return SmartReference<SceneObject>();
}

SmartReference<SceneObject> ModelLoader::ranOutOfMemory(const char* path, ImportFailure* failure)
{
    Log::error("cannot import model %s, out of memory", path ? path : "(null)");
    fail(failure, ImportFailure::REASON_MEMORY);
    return SmartReference<SceneObject>();
}

SmartReference<SceneObject> ModelLoader::readStreamMESH(Stream& stream, const char* path, Scene* scene,
                                                        ImportFailure* failure)
{
    return readGroup(path, scene, failure, ImportFailure::REASON_READ,
                     [&stream](std::vector<NamedMesh>& meshes) { return MeshFileReader::read(stream, meshes); });
}

SmartReference<SceneObject> ModelLoader::readStreamOBJ(Stream& stream, const char* path, Scene* scene,
                                                       int tangentMethod, ImportFailure* failure)
{
    // The reader says why it refused the file: a damaged line or memory.
    ImportFailure refusal;
    SmartReference<SceneObject> group =
        readGroup(path, scene, failure, ImportFailure::REASON_READ, [&](std::vector<NamedMesh>& meshes) {
            return OBJReader::read(stream, tangentMethod, meshes, &refusal);
        });
    if (failure && refusal.reason != ImportFailure::REASON_NONE)
        *failure = refusal;
    return group;
}

SmartReference<SceneObject> ModelLoader::readStreamFBX(Stream& stream, const char* path, Scene* scene,
                                                       int tangentMethod, ImportFailure* failure)
{
    // The index check stays here for its quick and exact reason; the library
    // itself runs in the reader program.
    ImportFailure readerFailure{ImportFailure::REASON_READ, 0};
    SmartReference<SceneObject> group =
        readGroup(path, scene, failure, ImportFailure::REASON_READ, [&](std::vector<NamedMesh>& meshes) {
            if (FileType::fileIsOfType(path, FileType::TYPE_DAE) && !ColladaIndexCheck::check(stream))
                return false;
            return ModelReaderProcess::read(stream, path, tangentMethod, meshes, readerFailure);
        });
    // An import that succeeded says whether the reader left part out.
    if (failure && (group || failure->reason == ImportFailure::REASON_READ))
        *failure = readerFailure;
    return group;
}

std::string ModelLoader::groupName(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const std::string name = slash ? slash + 1 : (path ? path : "");
    return name.substr(0, name.find('.'));
}

SmartReference<SceneObject> ModelLoader::makeGroup(const char* path, Scene* scene, std::vector<NamedMesh>& meshes)
{
    SmartReference<SceneObject> group = new GroupSceneObject(scene);
    group->mName = groupName(path);
    for (NamedMesh& named : meshes) {
        // Every reader's meshes pass here, the reader program's as it sent
        // them: no value that is not finite goes further.
        FiniteMeshValues::settle(named);
        SmartReference<MeshSceneObject> object = new MeshSceneObject(scene);
        object->mName = named.name;
        object->mLocalMatrix = named.transform;
        // A buffer the device refused for memory ends the import as memory
        // running out anywhere in it does: the next buffer would be refused
        // too, or worse, the driver may fail without a report.
        if (object->setMesh(named.mesh, SmartReference<MaterialResource>(), named.tangentMethod) ==
            cpr::CREATE_FAILURE_OUT_OF_MEMORY)
            throw std::bad_alloc();
        group->addChild(object.get());
        object->checkChildTransforms();
    }
    return group;
}

} // namespace vesk
