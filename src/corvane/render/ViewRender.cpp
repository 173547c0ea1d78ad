/*
 * Draws one view's frame with the scene renderer's backing as the image shared by every step:
 * scene, depth of field on the backing, guides, presentation into the target, then overlays there.
 * The guides come after depth of field, so they stay sharp.
 */
#include "corvane/render/ViewRender.h"

#include "corvane/render/PostRender.h"
#include "corvane/render/SceneRender.h"
#include "corvane/render/ViewRenderDesc.h"
#include "cpr/src/Render.h"

namespace vesk {

void ViewRender::render(const ViewRenderDesc& desc)
{
    SceneRender& sceneRender = *desc.mSceneRender;
    const SceneRenderOptions& options = *desc.mOptions;
    const Scene& scene = *desc.mScene;
    sceneRender.render(options, scene);
    desc.mPostRender->applyDepthOfField(&sceneRender.mBacking, *desc.mDepthOfField);
    if (desc.mGuides)
        sceneRender.renderUI(options, scene, desc.mGuideScale);

    PostRenderOptions post = desc.mPost;
    // The caller's source is always replaced by the backing.
    post.mSource = &sceneRender.mBacking;
    desc.mPostRender->present(post, *desc.mPostEffect, desc.mReuseBloom);
    cpr::Render::setFrameBuffer(post.mTarget);
    if (!desc.mGizmo && !desc.mWatermark)
        return;
    // The view rectangle is saved so that the overlay rectangle is undone afterwards.
    const cpr::Rect kept = cpr::Render::getViewRect();
    if (desc.mOverlayRect)
        cpr::Render::setViewRect(*desc.mOverlayRect);
    if (desc.mGizmo)
        sceneRender.renderUIOverlay(options, scene);
    if (desc.mWatermark)
        sceneRender.renderWatermark(*desc.mWatermark);
    cpr::Render::setViewRect(kept);
}

} // namespace vesk
