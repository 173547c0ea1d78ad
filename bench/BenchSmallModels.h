// Small models of the import library's formats, about the size of a sample
// model: eight parts of a few hundred triangles each, with normals and
// texture coordinates, written by the library's own exporter (FBX in its
// ASCII form, which the library's reader takes) beside the benchmark program.
#pragma once

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <cmath>
#include <memory>
#include <string>

#include "BenchScratch.h"

namespace corvane_bench {

constexpr unsigned sSmallParts = 8;
constexpr unsigned sSmallColumns = 24;
constexpr unsigned sSmallRows = 16;

// A band of a sphere, one part of the model.
inline aiMesh* makeSmallPart(unsigned part)
{
    aiMesh* mesh = new aiMesh;
    const unsigned columns = sSmallColumns + 1, rows = sSmallRows + 1;
    mesh->mNumVertices = columns * rows;
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    mesh->mNormals = new aiVector3D[mesh->mNumVertices];
    mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
    mesh->mNumUVComponents[0] = 2;
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c) {
            const float u = float(c) / sSmallColumns, v = float(r) / sSmallRows;
            const float around = 6.2831853f * u, up = 3.1415926f * (v - 0.5f);
            const aiVector3D normal(std::cos(up) * std::cos(around), std::sin(up), std::cos(up) * std::sin(around));
            const unsigned k = r * columns + c;
            mesh->mNormals[k] = normal;
            mesh->mVertices[k] = normal + aiVector3D(2.5f * float(part), 0, 0);
            mesh->mTextureCoords[0][k] = aiVector3D(u, v, 0);
        }
    mesh->mNumFaces = 2 * sSmallColumns * sSmallRows;
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    unsigned f = 0;
    for (unsigned r = 0; r < sSmallRows; ++r)
        for (unsigned c = 0; c < sSmallColumns; ++c) {
            const unsigned a = r * columns + c, b = a + 1, d = a + columns, e = d + 1;
            const unsigned triangles[2][3] = {{a, b, e}, {a, e, d}};
            for (const auto& corners : triangles) {
                aiFace& face = mesh->mFaces[f++];
                face.mNumIndices = 3;
                face.mIndices = new unsigned[3]{corners[0], corners[1], corners[2]};
            }
        }
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    return mesh;
}

// The model in the exporter's format ("fbxa", "collada", "3ds") as the
// named file; empty when the exporter fails.
inline std::string writeSmallModel(const char* format, const char* name)
{
    const std::string path = besideProgram(name);
    aiScene scene;
    scene.mNumMaterials = 1;
    scene.mMaterials = new aiMaterial*[1]{new aiMaterial};
    scene.mNumMeshes = sSmallParts;
    scene.mMeshes = new aiMesh*[sSmallParts];
    scene.mRootNode = new aiNode("root");
    for (unsigned part = 0; part < sSmallParts; ++part) {
        scene.mMeshes[part] = makeSmallPart(part);
        aiNode* node = new aiNode("part" + std::to_string(part));
        node->mNumMeshes = 1;
        node->mMeshes = new unsigned[1]{part};
        scene.mRootNode->addChildren(1, &node);
    }
    Assimp::Exporter exporter;
    return exporter.Export(&scene, format, path) == aiReturn_SUCCESS ? path : std::string();
}

} // namespace corvane_bench
