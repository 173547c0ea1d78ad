#pragma once

#include "corvane/scene/mesh/MikkTSpace.h"
#include "corvane/scene/mesh/TangentGenerator.h"

namespace vesk {

// Method 1: frames from MikkTSpace, the convention of many baking tools. The
// mesh is exploded so that every corner can take its own frame, then welded
// back where corners agree; the given mesh is left as it was.
class TangentGeneratorMikk final : public TangentGenerator
{
public:
    SmartReference<Mesh> generate(SmartReference<Mesh> mesh) override;

    // The callbacks over an exploded mesh (the context's user data): corner v
    // of face f is vertex 3f + v.
    static int getNumFaces(const MikkTSpace::Context* context);
    static int getNumVerticesPerFace(const MikkTSpace::Context* context, int face);
    static void getPosition(const MikkTSpace::Context* context, float position[3], int face, int vertex);
    static void getNormal(const MikkTSpace::Context* context, float normal[3], int face, int vertex);
    static void getTexCoord(const MikkTSpace::Context* context, float texCoord[2], int face, int vertex);
    static void setTSpace(const MikkTSpace::Context* context, const float tangent[3], const float bitangent[3],
                          float magS, float magT, bool orientationPreserving, int face, int vertex);

    // An interface made of the callbacks above.
    static const MikkTSpace::Interface sInterface;

private:
    static float* cornerOf(const MikkTSpace::Context* context, unsigned channel, int face, int vertex);
};

} // namespace vesk
