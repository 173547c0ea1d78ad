#pragma once

#include "corvane/scene/mesh/TangentGenerator.h"

namespace vesk {

// Method 3: the texture gradient with fallbacks along the edges, the
// bitangent from the face normal, and no projection against the vertex
// normal at the end.
class TangentGenerator3DSMax final : public TangentGenerator
{
public:
    void triangleTangent(const Triangle& triangle) override;
    void finalize(SmartReference<Mesh> mesh) override;
};

} // namespace vesk
