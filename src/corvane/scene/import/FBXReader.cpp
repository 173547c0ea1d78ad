#include "corvane/scene/import/FBXReader.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "corvane/platform/core/FileType.h"
#include "corvane/platform/core/Log.h"
#include "corvane/scene/import/ColladaIndexCheck.h"
#include "corvane/scene/import/FBXIOSystem.h"
#include "corvane/scene/import/ImportLibraryLog.h"
#include "corvane/scene/mesh/HashTable.h"
#include "corvane/scene/mesh/HashTableKeyInt.h"
#include "corvane/scene/mesh/FiniteMeshValues.h"
#include "corvane/scene/mesh/MeshEditor.h"
#include "corvane/scene/mesh/MeshLimits.h"
#include "corvane/scene/mesh/TangentGenerator.h"
#include "corvane/scene/mesh/VertexKeyTable.h"

namespace vesk {

namespace {

// One distinct vertex during the walk, hashed and compared as its bytes.
struct FbxVert
{
    float position[3];
    float normal[3];
    float tangent[3];
    float binormal[3];
    float texCoords[2][2];
    float colour[4];
    uint8_t texCoordSets;
    uint8_t padding[3];
};
static_assert(sizeof(FbxVert) == 84, "the record is hashed as 84 bytes");

constexpr unsigned sMaxSets = 2;
constexpr uint64_t sFloatsPerVertex = 3 + 3 + 3 + 3 + 2 * 2 + 4;

float distance2(const FbxVert& a, const FbxVert& b)
{
    float sum = 0.0f;
    for (unsigned i = 0; i < 3; ++i) {
        const float d = a.position[i] - b.position[i];
        sum += d * d;
    }
    return sum;
}

void copy3(float* to, const aiVector3D& from)
{
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

// Each row of the library's matrix becomes a column of ours.
matrix toMatrix(const aiMatrix4x4& from)
{
    matrix out;
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            out.m[4 * c + r] = static_cast<float>(from[r][c]);
    return out;
}

bool finite(const aiVector3D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Whether a face has at least three corners, each a vertex of its mesh.
bool whole(const aiFace& face, const aiMesh& mesh)
{
    if (face.mNumIndices < 3 || !face.mIndices)
        return false;
    for (unsigned k = 0; k < face.mNumIndices; ++k)
        if (face.mIndices[k] >= mesh.mNumVertices)
            return false;
    return true;
}

// Whether every corner of a whole face stands at a finite position.
bool atFinitePositions(const aiFace& face, const aiMesh& mesh)
{
    for (unsigned k = 0; mesh.mVertices && k < face.mNumIndices; ++k)
        if (!finite(mesh.mVertices[face.mIndices[k]]))
            return false;
    return true;
}

// Whether a face can be used: whole, at finite positions (a face that
// reaches past the float range has no place to be drawn or framed).
bool usable(const aiFace& face, const aiMesh& mesh)
{
    return whole(face, mesh) && atFinitePositions(face, mesh);
}

} // namespace

// The meshes of one node merged into one mesh.
namespace {

// The format the log lines name: the path's extension in lower case ("fbx",
// "dae"), at most fifteen characters; made without allocating, so that it
// is there when memory has run out.
struct Format
{
    char name[16];

    explicit Format(const char* dot)
    {
        size_t length = 0;
        for (const char* c = dot + 1; *c && length + 1 < sizeof(name); ++c)
            name[length++] = char(std::tolower(static_cast<unsigned char>(*c)));
        name[length] = '\0';
    }
};

bool outOfMemory(const Format& format, std::vector<NamedMesh>& out, bool* ranOutOfMemory)
{
    Log::error("cannot import %s scene (%s)", format.name, "out of memory");
    out.clear();
    if (ranOutOfMemory)
        *ranOutOfMemory = true;
    return false;
}

} // namespace

class FBXReader::Walker
{
public:
    Walker(const aiScene& scene, int tangentMethod) : mScene(scene), mTangentMethod(tangentMethod) {}

    // Whether the walk stopped because a mesh's storage could not be had.
    bool outOfMemory() const { return mOutOfMemory; }

    // Depth first, parents before children, with a stack of its own (the
    // depth of the tree is the file's to choose) that holds each node with
    // its parent's global transform.
    void walk(std::vector<NamedMesh>& out)
    {
        std::vector<std::pair<const aiNode*, aiMatrix4x4>> stack;
        if (mScene.mRootNode)
            stack.emplace_back(mScene.mRootNode, aiMatrix4x4());
        while (!stack.empty() && !mOutOfMemory) {
            const aiNode* node = stack.back().first;
            const aiMatrix4x4 parent = stack.back().second;
            stack.pop_back();
            // A node whose global transform is not finite stands where its
            // parent does, its own transform left out: its parents' (and the
            // file's scale) still apply, and its children keep their places
            // relative to it.
            aiMatrix4x4 global = parent * node->mTransformation;
            matrix transform = toMatrix(global);
            if (!NamedMesh::settleTransform(transform, node->mName.C_Str())) {
                global = parent;
                transform = toMatrix(global);
            }
            visit(*node, transform, out);
            if (!node->mChildren)
                continue;
            for (unsigned c = node->mNumChildren; c-- > 0;)
                if (const aiNode* child = node->mChildren[c])
                    stack.emplace_back(child, global);
        }
    }

private:
    const aiMesh* meshOf(const aiNode& node, unsigned i) const
    {
        const unsigned index = node.mMeshes ? node.mMeshes[i] : mScene.mNumMeshes;
        return index < mScene.mNumMeshes && mScene.mMeshes ? mScene.mMeshes[index] : nullptr;
    }

    // The mesh is settled here, in the reader, where the triangles left out
    // for positions that are not finite are known: its line tells both.
    void visit(const aiNode& node, const matrix& transform, std::vector<NamedMesh>& out)
    {
        if (node.mNumMeshes == 0)
            return;
        NamedMesh named;
        named.name = node.mName.C_Str();
        named.transform = transform;
        if (sizes(node)) {
            reset();
            for (unsigned i = 0; i < node.mNumMeshes; ++i)
                if (const aiMesh* mesh = meshOf(node, i))
                    addMesh(*mesh);
            named.mesh = build();
        }
        named.trianglesLeftOut = mTrianglesLeftOut;
        if (named.mesh)
            frame(named);
        if (named.mesh)
            out.push_back(std::move(named));
        else if (!mOutOfMemory)
            FiniteMeshValues::tell(named.name.c_str(), 0, named.trianglesLeftOut);
    }

    // The file's frame, or one the tangent method makes (which may give
    // no mesh); the mesh settled either way.
    void frame(NamedMesh& named) const
    {
        if (mTangents && mBinormals) {
            // A value that is not finite is settled while the faces are
            // here, before a bad axis of the file's frame is made usable: a
            // normal is then made again from its faces, not set to an axis.
            named.tangentMethod = TangentGenerator::TANGENT_METHOD_FROM_FILE;
            FiniteMeshValues::settle(named);
            MeshEditor::sanitizeTangentSpace(named.mesh);
        } else {
            named.tangentMethod = mTangentMethod;
            named.mesh = TangentGenerator::generateForImport(mTangentMethod, named.mesh);
            FiniteMeshValues::settle(named);
        }
    }

    // The counts the node's faces make, within the mesh limit, and the
    // triangles of the faces left out for a position that is not finite.
    bool sizes(const aiNode& node)
    {
        uint64_t corners = 0, triangles = 0;
        mTrianglesLeftOut = 0;
        for (unsigned i = 0; i < node.mNumMeshes; ++i) {
            const aiMesh* mesh = meshOf(node, i);
            for (unsigned f = 0; mesh && mesh->mFaces && f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                if (!whole(face, *mesh))
                    continue;
                if (!atFinitePositions(face, *mesh)) {
                    mTrianglesLeftOut += face.mNumIndices - 2;
                    continue;
                }
                corners += face.mNumIndices;
                triangles += face.mNumIndices - 2;
            }
        }
        if (corners == 0)
            return false;
        if (corners > UINT32_MAX || 3 * triangles > UINT32_MAX || 2 * corners > UINT32_MAX ||
            !MeshLimits::check(MeshDesc{uint32_t(3 * triangles), uint32_t(corners), uint32_t(2 * corners)},
                               sFloatsPerVertex))
            return false;
        mVertices.reserve(size_t(corners));
        mIndices.reserve(size_t(3 * triangles));
        mWireframe.reserve(size_t(2 * corners));
        return true;
    }

    void reset()
    {
        mVertices.clear();
        mIndices.clear();
        mWireframe.clear();
        mTable.clear();
        mSets = 0;
        mNormals = mTangents = mBinormals = mColours = false;
    }

    void addMesh(const aiMesh& mesh)
    {
        for (unsigned f = 0; mesh.mFaces && f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (!usable(face, mesh))
                continue;
            mCorners.clear();
            for (unsigned k = 0; k < face.mNumIndices; ++k)
                mCorners.push_back(vertexNumber(record(mesh, face.mIndices[k])));
            triangulate();
        }
    }

    FbxVert record(const aiMesh& mesh, unsigned i)
    {
        FbxVert v;
        std::memset(&v, 0, sizeof(v));
        std::fill(v.colour, v.colour + 4, 1.0f);
        if (mesh.mVertices)
            copy3(v.position, mesh.mVertices[i]);
        if (mesh.mNormals) {
            copy3(v.normal, mesh.mNormals[i]);
            mNormals = true;
        }
        if (mesh.mTangents) {
            copy3(v.tangent, mesh.mTangents[i]);
            mTangents = true;
        }
        if (mesh.mBitangents) {
            copy3(v.binormal, mesh.mBitangents[i]);
            mBinormals = true;
        }
        for (unsigned c = 0; c < AI_MAX_NUMBER_OF_TEXTURECOORDS && v.texCoordSets < sMaxSets; ++c)
            if (const aiVector3D* uv = mesh.mTextureCoords[c]) {
                v.texCoords[v.texCoordSets][0] = uv[i].x;
                v.texCoords[v.texCoordSets][1] = uv[i].y;
                mSets = std::max<unsigned>(mSets, ++v.texCoordSets);
            }
        if (const aiColor4D* colour = mesh.mColors[0]) {
            const float values[4] = {colour[i].r, colour[i].g, colour[i].b, colour[i].a};
            std::memcpy(v.colour, values, sizeof(values));
            mColours = true;
        }
        return v;
    }

    // The first vertex with the record's hash when its bytes are the same,
    // else a new one: two records whose hashes collide stay two vertices.
    uint32_t vertexNumber(const FbxVert& v)
    {
        const HashTableKeyInt key{VertexKeyTable::fnv1(reinterpret_cast<const uint8_t*>(&v), sizeof(v))};
        const uint32_t* found = mTable.get(key);
        if (found && std::memcmp(&mVertices[*found], &v, sizeof(v)) == 0)
            return *found;
        const uint32_t number = uint32_t(mVertices.size());
        mTable.add(number, key);
        mVertices.push_back(v);
        return number;
    }

    // Quads on their shorter diagonal (a-c below 0.99 times b-d keeps a-c;
    // a NaN ratio does not), other polygons by fan; every edge of the
    // polygon in the wireframe.
    void triangulate()
    {
        const std::vector<uint32_t>& c = mCorners;
        if (c.size() == 4) {
            const float ratio = distance2(mVertices[c[0]], mVertices[c[2]]) / distance2(mVertices[c[1]], mVertices[c[3]]);
            const uint32_t split[2][6] = {{c[0], c[1], c[2], c[0], c[2], c[3]}, {c[0], c[1], c[3], c[1], c[2], c[3]}};
            const uint32_t* chosen = split[ratio < 0.99f ? 0 : 1];
            mIndices.insert(mIndices.end(), chosen, chosen + 6);
        } else {
            for (size_t k = 2; k < c.size(); ++k)
                mIndices.insert(mIndices.end(), {c[0], c[k - 1], c[k]});
        }
        for (size_t k = 1; k <= c.size(); ++k)
            mWireframe.insert(mWireframe.end(), {c[k - 1], c[k % c.size()]});
    }

    // Null, with the walk stopped, when the mesh's storage cannot be had.
    SmartReference<Mesh> build()
    {
        const MeshDesc desc{uint32_t(mIndices.size()), uint32_t(mVertices.size()), uint32_t(mWireframe.size())};
        SmartReference<Mesh> mesh = new Mesh(desc);
        if (!allocate(*mesh, desc)) {
            mOutOfMemory = true;
            return SmartReference<Mesh>();
        }
        std::copy(mIndices.begin(), mIndices.end(), mesh->mIndices.get());
        std::copy(mWireframe.begin(), mWireframe.end(), mesh->mWireframeIndices.get());
        const bool frame = mTangents && mBinormals;
        for (size_t i = 0; i < mVertices.size(); ++i) {
            const FbxVert& v = mVertices[i];
            std::memcpy(&mesh->mAttribs[Mesh::ATTRIB_POSITION][3 * i], v.position, 12);
            std::memcpy(&mesh->mAttribs[Mesh::ATTRIB_NORMAL][3 * i], v.normal, 12);
            for (unsigned set = 0; set < mSets; ++set)
                std::memcpy(&mesh->mAttribs[Mesh::ATTRIB_TEXCOORD0 + set][2 * i], v.texCoords[set], 8);
            if (mColours)
                std::memcpy(&mesh->mAttribs[Mesh::ATTRIB_COLOR][4 * i], v.colour, 16);
            if (frame) {
                std::memcpy(&mesh->mAttribs[Mesh::ATTRIB_TANGENT][3 * i], v.tangent, 12);
                std::memcpy(&mesh->mAttribs[Mesh::ATTRIB_BITANGENT][3 * i], v.binormal, 12);
            }
        }
        if (!mNormals)
            MeshEditor::generateNormals(mesh);
        return mesh;
    }

    bool allocate(Mesh& mesh, const MeshDesc& desc) const
    {
        const unsigned frame[] = {Mesh::ATTRIB_POSITION, Mesh::ATTRIB_NORMAL, Mesh::ATTRIB_TANGENT,
                                  Mesh::ATTRIB_BITANGENT};
        for (unsigned channel : frame)
            if (!mesh.clearAttrib(channel, 3))
                return false;
        return mesh.mIndexCount == desc.indexCount && mesh.mWireframeIndexCount == desc.wireframeIndexCount &&
               mesh.clearAttrib(Mesh::ATTRIB_TEXCOORD0, 2) && (mSets != 2 || mesh.clearAttrib(Mesh::ATTRIB_TEXCOORD1, 2)) &&
               (!mColours || mesh.clearAttrib(Mesh::ATTRIB_COLOR, 4));
    }

    const aiScene& mScene;
    int mTangentMethod;
    std::vector<FbxVert> mVertices;
    std::vector<uint32_t> mIndices;
    std::vector<uint32_t> mWireframe;
    std::vector<uint32_t> mCorners;
    HashTable<uint32_t, HashTableKeyInt, 16384> mTable;
    unsigned mSets = 0;
    uint64_t mTrianglesLeftOut = 0;
    bool mNormals = false, mTangents = false, mBinormals = false, mColours = false;
    bool mOutOfMemory = false;
};

bool FBXReader::read(Stream& stream, const char* path, int tangentMethod, std::vector<NamedMesh>& out,
                     bool* ranOutOfMemory)
{
    out.clear();
    if (ranOutOfMemory)
        *ranOutOfMemory = false;
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    if (!dot) {
        Log::error("cannot determine file extension for fbx stream");
        return false;
    }
    const Format format(dot);
    try {
        if (FileType::fileIsOfType(path, FileType::TYPE_DAE) && !ColladaIndexCheck::check(stream))
            return false;
        Assimp::Importer importer;
        if (!importer.IsExtensionSupported(dot)) {
            Log::error("cannot initialize %s importer (%s)", format.name, "no importer for this file type");
            return false;
        }
        importer.SetIOHandler(new FBXIOSystem(stream, path));
        const aiScene* scene = importer.ReadFile(path, aiProcess_ValidateDataStructure);
        if (!scene) {
            const std::string reason = ImportLibraryLog::line(importer.GetErrorString());
            Log::error("cannot import %s scene (%s)", format.name, reason.c_str());
            return false;
        }
        Walker walker(*scene, tangentMethod);
        walker.walk(out);
        if (walker.outOfMemory())
            return outOfMemory(format, out, ranOutOfMemory);
        return true;
    } catch (const std::bad_alloc&) {
        // The library recovers from the failed allocations it catches; this
        // one it did not.
        return outOfMemory(format, out, ranOutOfMemory);
    } catch (...) {
        // What the importer or a growing container throws does not cross
        // this reader.
        Log::error("cannot import %s scene (%s)", format.name, "the import failed");
        out.clear();
        return false;
    }
}

} // namespace vesk
