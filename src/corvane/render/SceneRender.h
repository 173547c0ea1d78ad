#pragma once

#include <cstdint>
#include <vector>

#include "corvane/material/core/MaterialPass.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/platform/resource/ShaderResource.h"
#include "corvane/platform/resource/TextureResource.h"
#include "corvane/render/FrameBacking.h"
#include "corvane/render/UIGuideRender.h"
#include "corvane/render/WatermarkRender.h"
#include "cpr/src/BlendState.h"
#include "cpr/src/Buffer.h"
#include "cpr/src/DepthStencilState.h"
#include "cpr/src/RasterState.h"
#include "cpr/src/VertexLayout.h"

namespace cpr {
class Texture;
}

namespace vesk {

class Light;
class LightCamera;
class Scene;
class View;
class matrix;
struct MeshRenderable;
struct SceneRenderOptions;
struct SceneRenderState;
struct WatermarkRenderOptions;

// Draws one view of a scene into its FrameBacking, pass by pass: most
// passes draw the scene's meshes, each with its own material bound for the
// pass together with the frame's SceneRenderState; full-screen and
// light-volume programs of the renderer's own do the screen-space work in
// between. It presents nothing: the post renderer reads the HDR colour from
// the backing. The passes use the device's global state and matrix stacks
// and leave them as they found them. Main thread only.
class SceneRender : public SmartReferenceObject
{
public:
    // The renderer's own programs; a program whose files are missing or do
    // not build stays null and its pass is skipped.
    enum Program {
        PROGRAM_DEPTH_REDUCE,
        PROGRAM_REFLECTION_MASK_BLUR,
        PROGRAM_REFLECTION_GATHER,
        PROGRAM_REFLECTION_COMPOSITE,
        PROGRAM_OCCLUSION,
        PROGRAM_SHADOW_MASK,
        PROGRAM_AREA_SHADOW_MASK,
        PROGRAM_LIGHT_MASK,
        PROGRAM_CONTACT_SHADOW,
        PROGRAM_COUNT
    };
    static constexpr int sMaxProgramParams = 14;
    static constexpr int sMaxProgramDefines = 2;
    struct ProgramDesc
    {
        const char* vertex;
        const char* fragment;
        // Names defined without a value; null ends the list.
        const char* defines[sMaxProgramDefines];
        // Uniform names in lookup order; null ends the list.
        const char* params[sMaxProgramParams];
    };
    static const ProgramDesc sPrograms[PROGRAM_COUNT];

    enum RasterStateKind {
        RASTER_NO_CULL,
        RASTER_OFFSET,
        RASTER_OFFSET_NO_CULL,
        RASTER_REVERSED,
        RASTER_WIRE_FILL,
        RASTER_COUNT
    };
    enum DepthStateKind { DEPTH_TEST_ONLY, DEPTH_OFF, DEPTH_BEHIND, DEPTH_COUNT };
    enum BlendStateKind { BLEND_ADDITIVE, BLEND_ALPHA, BLEND_MULTIPLY, BLEND_COUNT };

    // Shadow map sizes of the normal and the high-resolution setting.
    static constexpr unsigned sShadowMapSize = 1536;
    static constexpr unsigned sHighResShadowMapSize = 4096;
    // What the prepass clears the linear depth to: background.
    static constexpr float sBackgroundDepth = -1e12f;

    // A preview renderer's backing has only the scene colour and depth, and
    // it never runs a pass that needs more.
    explicit SceneRender(bool preview);
    ~SceneRender() override;
    SceneRender(const SceneRender&) = delete;
    SceneRender& operator=(const SceneRender&) = delete;

    // Renders the scene for the options' view into the backing. Afterwards
    // the display frame buffer is current, the projection and view stacks
    // are as before, the model stack is active, the backing's scene colour
    // holds the lit HDR image and its scene frame buffer can take more
    // drawing against the scene depth. A view of width or height 0, or
    // larger than the device's textures, renders nothing.
    virtual void render(const SceneRenderOptions& options, const Scene& scene);
    // The viewport guides for the options' view, into the backing's scene
    // colour against the scene depth (before presentation); scale
    // multiplies the icons' size. The display frame buffer is current
    // afterwards. Nothing before the backing has a size.
    virtual void renderUI(const SceneRenderOptions& options, const Scene& scene, float scale);
    // The scene's transform gizmo for the options' view, into the current
    // frame buffer.
    virtual void renderUIOverlay(const SceneRenderOptions& options, const Scene& scene);
    // The logo into the current frame buffer and view rectangle.
    virtual void renderWatermark(const WatermarkRenderOptions& options);

    // Pushes the view's projection (with the depth bias, and its sub-pixel
    // jitter when asked) and view matrix, the view times the options' extra
    // world matrix, and makes the model stack active. popCamera undoes it.
    void pushCamera(const SceneRenderOptions& options, float depthBias, bool jitter) const;
    static void popCamera();

    // Whether the frame runs the depth and normal prepass: never for a
    // preview backing; else when a light has a gel, casts shadows or is a
    // spot light, when occlusion, local reflections or depth are wanted,
    // or when lights would otherwise be drawn without any depth before them
    // (no active sky, so no image-light pass writes it).
    bool needsPrepass(const SceneRenderOptions& options, const Scene& scene) const;

    void renderDepthNormal(const SceneRenderOptions& options, const Scene& scene, SceneRenderState& state) const;
    // Local reflections, with them on: the block summary of the depth, the
    // materials' reflection pass (hit coordinates and mask) and the mask's
    // blur, which the state hands the image-light pass; white otherwise.
    void renderReflections(const SceneRenderOptions& options, const Scene& scene, SceneRenderState& state) const;
    // Ambient occlusion into the screen mask, which the state hands the
    // image-light pass, with occlusion on at a strength above 0; white
    // otherwise.
    void renderOcclusion(const SceneRenderOptions& options, SceneRenderState& state) const;
    // Adds the reflected scene colour at the reflection pass's hits to the
    // lit scene, with local reflections on.
    void compositeReflections(const SceneRenderOptions& options, SceneRenderState& state) const;
    // The full-screen steps of those passes, each into its own target from
    // what the frame left in the others. The blur and the gather say whether
    // they drew: a program that could not be built draws nothing.
    void reduceDepth() const;
    bool blurReflectionMask() const;
    bool gatherReflections() const;
    void addGatheredReflections() const;
    void renderSkyBoxLighting(const SceneRenderOptions& options, const Scene& scene, SceneRenderState& state) const;
    // Each light that reaches anything: its shadow map and mask as needed,
    // then the direct-light pass over the meshes inside its reach, added to
    // the scene colour.
    void renderDynamicLighting(const SceneRenderOptions& options, const Scene& scene, SceneRenderState& state) const;
    // The light's shadow map and screen mask, face by face, as its shadows,
    // gel or spot cone need them; receivers gets every renderable inside
    // the light's frustum once. The state's mask texture is the light's
    // mask afterwards (white without one) and the scene frame buffer is
    // current.
    void renderShadow(const Light* light, const Scene& scene, SceneRenderState& state,
                      std::vector<const MeshRenderable*>& receivers) const;
    void renderWireframe(const SceneRenderOptions& options, const Scene& scene, SceneRenderState& state) const;

    // Meshes whose material uses the prepass first, front to back, then the
    // rest back to front, along the view's direction. in and out may be the
    // same vector.
    void sortMeshes(const View& view, const std::vector<const MeshRenderable*>& in,
                    std::vector<const MeshRenderable*>& out) const;
    // Draws each mesh whose material binds for the pass, in order, with
    // doubleSided pushed for meshes that do not cull back faces. A mesh
    // without a material or a buffer is skipped.
    void renderMeshes(MaterialPass pass, const std::vector<const MeshRenderable*>& meshes, SceneRenderState& state,
                      const cpr::RasterState* doubleSided) const;
    // The meshes' wireframes: line lists, or patches in wire fill for a
    // tessellated material.
    void renderMeshesWire(const std::vector<const MeshRenderable*>& meshes, SceneRenderState& state) const;

    // The white texture when it could be read, else null.
    const cpr::Texture* getWhiteTexture() const;
    const cpr::Texture* getNoiseTexture() const;
    const SmartReference<ShaderResource>& getProgram(Program program) const { return mPrograms[program]; }
    const cpr::RasterState& getRasterState(RasterStateKind kind) const { return mRasterStates[kind]; }
    const cpr::DepthStencilState& getDepthState(DepthStateKind kind) const { return mDepthStates[kind]; }
    const cpr::BlendState& getBlendState(BlendStateKind kind) const { return mBlendStates[kind]; }

    FrameBacking mBacking;

private:
    // The sort's record of one mesh.
    struct MeshSortable
    {
        const MeshRenderable* mRenderable;
        float mKey;
        // Its material does not use the prepass.
        bool mNoPrepass;
    };

    void createStates();
    void createPrograms();
    void createVertexData();
    // The scene's renderables sorted for the view, in the renderer's own
    // list (valid until the next call).
    const std::vector<const MeshRenderable*>& sortScene(const SceneRenderOptions& options, const Scene& scene) const;
    // The per-mesh part of both drawing loops: the state's object values
    // and the model matrix, then whether the material bound for the pass.
    bool beginMesh(MaterialPass pass, const MeshRenderable& mesh, SceneRenderState& state) const;
    // One face's light volume into the screen mask (cleared to clear first
    // when first is set), then its contact refinement when the light asks
    // for it. The camera's matrices are current; camera and projection are
    // the face's.
    void renderMask(const Light& light, const LightCamera& camera, const matrix& projection, const float* corners,
                    bool first, float clear, const SceneRenderState& state) const;
    // Makes a full-screen program current and gives its parameter handles
    // in lookup order; null, with nothing bound, when it could not be built.
    const int16_t* beginFullScreen(Program program) const;
    void drawFullScreen() const;

    cpr::RasterState mRasterStates[RASTER_COUNT];
    cpr::DepthStencilState mDepthStates[DEPTH_COUNT];
    cpr::BlendState mBlendStates[BLEND_COUNT];
    SmartReference<TextureResource> mWhiteTexture;
    SmartReference<TextureResource> mNoiseTexture;
    SmartReference<ShaderResource> mPrograms[PROGRAM_COUNT];
    int16_t mProgramParams[PROGRAM_COUNT][sMaxProgramParams];
    cpr::Buffer mFullScreenBuffer;
    cpr::VertexLayout mFullScreenLayout;
    cpr::Buffer mLightVolumeBuffer;
    cpr::VertexLayout mLightVolumeLayout;
    UIGuideRender mUIGuideRender;
    WatermarkRender mWatermarkRender;
    // Reused by every frame, so sorting allocates only when the scene grows.
    mutable std::vector<MeshSortable> mSortables;
    mutable std::vector<const MeshRenderable*> mSorted;
    mutable std::vector<const MeshRenderable*> mCasters;
    mutable std::vector<const MeshRenderable*> mReceivers;
};

} // namespace vesk
