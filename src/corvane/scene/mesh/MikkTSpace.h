#pragma once

namespace vesk {

// Per-corner tangent frames of a triangle mesh by the published MikkTSpace
// algorithm through its default entry point (angular threshold 180 degrees),
// so that normal maps baked against those frames shade without seams. The
// mesh is reached only through the callbacks of the context; every face has
// three corners. Written here from the published description of the
// algorithm.
class MikkTSpace
{
public:
    struct Context;

    struct Interface
    {
        int (*getNumFaces)(const Context* context) = nullptr;
        int (*getNumVerticesPerFace)(const Context* context, int face) = nullptr;
        void (*getPosition)(const Context* context, float position[3], int face, int vertex) = nullptr;
        void (*getNormal)(const Context* context, float normal[3], int face, int vertex) = nullptr;
        void (*getTexCoord)(const Context* context, float texCoord[2], int face, int vertex) = nullptr;
        // The frame of one corner: the tangent and bitangent unit vectors,
        // their magnitudes and whether the texture map keeps the winding.
        void (*setTSpace)(const Context* context, const float tangent[3], const float bitangent[3], float magS,
                          float magT, bool orientationPreserving, int face, int vertex) = nullptr;
    };

    struct Context
    {
        const Interface* interface = nullptr;
        void* userData = nullptr;
    };

    // Calls setTSpace once for every corner of every face and returns true;
    // returns false, having called nothing, when a callback is missing, a face
    // has other than three corners or memory runs out.
    static bool genTangSpaceDefault(const Context* context);
};

} // namespace vesk
