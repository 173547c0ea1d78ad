#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corvane/material/core/MaterialPass.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/SmartReferenceObject.h"
#include "corvane/platform/resource/ShaderProgram.h"
#include "corvane/platform/resource/ShaderResourceDesc.h"
#include "corvane/platform/resource/TextureFile.h"
#include "corvane/render/FrameBacking.h"
#include "corvane/render/ScreenSpaceRender.h"
#include "corvane/render/ShadowRender.h"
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
class Scene;
class View;
struct MeshRenderable;
struct SceneRenderOptions;
struct SceneRenderState;
struct WatermarkRenderOptions;

// Draws one view of a scene into its FrameBacking, pass by pass: most
// passes draw the scene's meshes, each with its own material bound for the
// pass together with the frame's SceneRenderState; its two units do the
// work in between, the shadow unit the lights' shadow maps and masks, the
// screen-space unit the full-screen steps. It presents nothing: the post
// renderer reads the HDR colour from the backing. The passes use the
// device's global state and matrix stacks and leave them as they found
// them. Main thread only.
class SceneRender : public SmartReferenceObject
{
public:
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
    // What the prepass clears the linear depth to: background. The stages
    // that tell background apart take it as RENDER_BACKGROUND_DEPTH.
    static constexpr float sBackgroundDepth = -1e12f;
    static ShaderResourceDesc::Define backgroundDepthDefine();

    // The vertex buffer and layout of a renderer's own draws: attributes 0
    // and 1 in the two formats (VERTEX_FORMAT_COUNT for none), the layout
    // made against the first of the programs that built; no layout when
    // none did. Nothing when the layout is made: the renderers ask at each
    // frame, so that a stream the device refused (memory) comes back once
    // there is room (the wait's) instead of leaving its pass undrawn for
    // good.
    static void createVertexStream(const float* vertices, uint32_t size, const uint8_t formats[2],
                                   const ShaderProgram* programs, size_t count, cpr::Buffer& buffer,
                                   cpr::VertexLayout& layout, RoomWait& wait);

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
    // The full-screen steps of those passes (the screen-space unit's), each
    // into its own target from what the frame left in the others. The blur
    // and the gather say whether they drew: a program that could not be
    // built draws nothing.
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
    // current. The shadow unit draws it.
    void renderShadow(const Light* light, const Scene& scene, SceneRenderState& state,
                      std::vector<const MeshRenderable*>& receivers) const;
    void renderWireframe(const SceneRenderOptions& options, const Scene& scene, SceneRenderState& state) const;

    // Meshes whose material uses the prepass first, front to back, then the
    // rest back to front, along the view's direction. in and out may be the
    // same vector.
    void sortMeshes(const View& view, const std::vector<const MeshRenderable*>& in,
                    std::vector<const MeshRenderable*>& out) const;
    // Draws each mesh whose material binds for the pass, in order, with
    // doubleSided pushed for meshes that do not cull back faces; a mesh
    // whose transform mirrors keeps its faces' facing. A mesh without a
    // material or a buffer is skipped.
    void renderMeshes(MaterialPass pass, const std::vector<const MeshRenderable*>& meshes, SceneRenderState& state,
                      const cpr::RasterState* doubleSided) const;
    // The meshes' wireframes: line lists, or patches in wire fill for a
    // tessellated material.
    void renderMeshesWire(const std::vector<const MeshRenderable*>& meshes, SceneRenderState& state) const;

    // The white texture when it could be read, else null.
    const cpr::Texture* getWhiteTexture() const;
    const cpr::Texture* getNoiseTexture() const;
    const ScreenSpaceRender& getScreenSpace() const { return mScreenSpace; }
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
    // The scene's renderables sorted for the view, in the renderer's own
    // list (valid until the next call).
    const std::vector<const MeshRenderable*>& sortScene(const SceneRenderOptions& options, const Scene& scene) const;
    // The per-mesh part of both drawing loops: the state's object values,
    // the model matrix and the device's winding (turned round while the
    // model-view mirrors; each loop turns it back at its end), then whether
    // the material bound for the pass.
    bool beginMesh(MaterialPass pass, const MeshRenderable& mesh, SceneRenderState& state) const;

    cpr::RasterState mRasterStates[RASTER_COUNT];
    cpr::DepthStencilState mDepthStates[DEPTH_COUNT];
    cpr::BlendState mBlendStates[BLEND_COUNT];
    TextureFile mWhiteTexture;
    TextureFile mNoiseTexture;
    ShadowRender mShadows;
    ScreenSpaceRender mScreenSpace;
    UIGuideRender mUIGuideRender;
    WatermarkRender mWatermarkRender;
    // Reused by every frame, so sorting allocates only when the scene grows.
    mutable std::vector<MeshSortable> mSortables;
    mutable std::vector<const MeshRenderable*> mSorted;
    mutable std::vector<const MeshRenderable*> mReceivers;
};

} // namespace vesk
