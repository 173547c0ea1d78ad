#pragma once

#include <cstdint>

#include "corvane/material/core/MaterialResource.h"
#include "corvane/platform/core/AxisBounds.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/scene/mesh/MeshBuffer.h"

namespace vesk {

// What the renderer draws of one visible mesh object: the object embeds it
// and registers it with the scene while it can be drawn.
struct MeshRenderable
{
    matrix mWorldMatrix;
    // The mesh positions in object space.
    AxisBounds mLocalBounds;
    // The eight corners of mLocalBounds through mWorldMatrix.
    AxisBounds mWorldBounds;
    bool mCullBackFaces = true;
    bool mCastShadows = true;
    // -1 keeps the file's tangent frame, 0 to 3 choose a generator.
    int32_t mTangentMethod = 0;
    SmartReference<MaterialResource> mMaterial;
    SmartReference<MeshBuffer> mMeshBuffer;
};

} // namespace vesk
