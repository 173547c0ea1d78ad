#pragma once

#include <vector>

#include "corvane/platform/resource/RoomWait.h"
#include "corvane/platform/resource/ShaderProgram.h"
#include "corvane/platform/resource/ShaderProgramDesc.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/VertexLayout.h"

namespace vesk {

class Light;
class LightCamera;
class Scene;
class SceneRender;
class matrix;
struct MeshRenderable;
struct SceneRenderState;

// A light's shadow map and screen mask, face by face: the casters into the
// owner's shadow map, then the light volume of the face over the screen
// mask, with the shadow test, the gel and the spot's vignette, and the
// contact refinement where the light asks for it. Owned by the SceneRender
// it draws for, whose backing, states and mesh drawing it uses.
class ShadowRender
{
public:
    enum Program {
        PROGRAM_SHADOW_MASK,
        PROGRAM_AREA_SHADOW_MASK,
        PROGRAM_LIGHT_MASK,
        PROGRAM_CONTACT_SHADOW,
        PROGRAM_COUNT
    };
    static const ShaderProgramDesc sPrograms[PROGRAM_COUNT];

    explicit ShadowRender(const SceneRender& owner);
    ShadowRender(const ShadowRender&) = delete;
    ShadowRender& operator=(const ShadowRender&) = delete;

    // The stream its draws use, unless made (SceneRender::createVertexStream).
    void createVertexStream();

    // As SceneRender::renderShadow.
    void render(const Light* light, const Scene& scene, SceneRenderState& state,
                std::vector<const MeshRenderable*>& receivers) const;

private:
    // One face's light volume into the screen mask (cleared to clear first
    // when first is set), then its contact refinement when the light asks
    // for it. The camera's matrices are current; camera and projection are
    // the face's.
    void renderMask(const Light& light, const LightCamera& camera, const matrix& projection, const float* corners,
                    bool first, float clear, const SceneRenderState& state) const;
    struct MaskSpace;
    // The face's light volume with the shadow test, the gel and the spot's
    // vignette; then the contact refinement over it. Both draw nothing when
    // their program is missing.
    void drawLightVolume(const Light& light, const MaskSpace& space, const float* corners,
                         const SceneRenderState& state) const;
    void drawContactShadow(const Light& light, const MaskSpace& space, const float* corners) const;

    const SceneRender& mOwner;
    ShaderProgram mPrograms[PROGRAM_COUNT];
    cpr::Buffer mBuffer;
    cpr::VertexLayout mLayout;
    RoomWait mWait;
    // Reused by every light, so that it allocates only when the scene grows.
    mutable std::vector<const MeshRenderable*> mCasters;
};

} // namespace vesk
