#pragma once

#include "corvane/scene/mesh/TangentGenerator.h"

namespace vesk {

// Method 2: the texture gradient from the plane through each axis's values,
// made perpendicular to each corner's normal, with the bitangent from the
// normal and the winding of the texture.
class TangentGeneratorMaya final : public TangentGenerator
{
public:
    void triangleTangent(const Triangle& triangle) override;
};

} // namespace vesk
