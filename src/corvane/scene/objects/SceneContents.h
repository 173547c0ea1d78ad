#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/platform/resource/Resource.h"
#include "corvane/scene/objects/SceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"

namespace vesk {

class Light;
struct MeshRenderable;

// What a scene holds, taken out of it whole (Scene::setAside)
// while another state is read over it, and put back (Scene::putBack) when
// that read fails: the objects live on meanwhile with their buffers, so they
// come back drawn and nothing of them is made again. Dropped, the objects
// go; they find nothing of theirs in the scene's records.
struct SceneContents
{
    SmartReference<SceneObject> mRoot;
    std::vector<const MeshRenderable*> mRenderables;
    std::vector<const Light*> mLights;
    std::vector<const MeshRenderable*> mSelectedRenderables;
    std::unordered_set<const MeshRenderable*> mRenderableSet;
    std::unordered_set<const Light*> mLightSet;
    SmartReference<SkyBoxResource> mActiveSky;
    double mSelectionTime = 0.0;
    uint64_t mLastID = 0;
    std::string mPath;
    // What the transform handle was attached to, and the frame it gives a
    // selection of several: the selection comes back with its handle.
    std::vector<SmartReference<SceneObject>> mHandleAttached;
    matrix mHandleFrame;
    // The cached materials under their keys, which the objects' material
    // references are written by.
    std::vector<std::pair<std::string, SmartReference<Resource>>> mMaterials;
};

} // namespace vesk
