#pragma once

#include <cstdint>

#include "corvane/material/frame/Light.h"
#include "corvane/material/core/MaterialPass.h"

namespace cpr {
class Shader;
}

namespace vesk {

struct SceneRenderState;

// What every lit diffusion class hands its shaders alike: the light of a
// direct-light pass, and the sky's diffuse encoding with the ambient
// occlusion of the image-light pass. Without its light or sky a pass sets
// none of them.
class DiffuseLight
{
public:
    void link(MaterialPass pass, cpr::Shader* shader);
    void bind(MaterialPass pass, const SceneRenderState& state) const;

private:
    Light::LightParams mLightParams;
    int16_t mOcclusion = -1;
    int16_t mDiffuseLightSphere = -1;
};

} // namespace vesk
