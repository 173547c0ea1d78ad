#pragma once

#include "corvane/render/PostRenderOptions.h"

namespace cpr {
struct Rect;
}

namespace vesk {

class DepthOfField;
class PostEffect;
class PostRender;
class Scene;
class SceneRender;
struct SceneRenderOptions;
struct WatermarkRenderOptions;

// One view of a document as ViewRender draws it: the renderers, the scene
// and the view's options, the camera's effects, where the picture is
// presented and which overlays go over it. Everything pointed to is the
// caller's and outlives the call; the pointers without a default are
// required.
struct ViewRenderDesc
{
    const Scene* mScene = nullptr;
    SceneRender* mSceneRender = nullptr;
    PostRender* mPostRender = nullptr;
    // Its view is the one rendered: sized, jittered and with its depth
    // planes set.
    const SceneRenderOptions* mOptions = nullptr;
    const DepthOfField* mDepthOfField = nullptr;
    const PostEffect* mPostEffect = nullptr;
    // How and where the view is presented; its source is the scene
    // renderer's backing, whatever it holds here.
    PostRenderOptions mPost;
    // Present with the bloom image of an earlier view.
    bool mReuseBloom = false;
    // The viewport guides, before presentation, with icons this many times
    // their size.
    bool mGuides = false;
    float mGuideScale = 1.0f;
    // Over the presented picture, in the target: the transform gizmo, and
    // the logo when given, within the overlay rectangle (null: the view
    // rectangle as presentation left it).
    bool mGizmo = false;
    const WatermarkRenderOptions* mWatermark = nullptr;
    const cpr::Rect* mOverlayRect = nullptr;
};

} // namespace vesk
