#pragma once

#include <cstdint>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/core/vect.h"
#include "corvane/platform/resource/ShaderProgram.h"
#include "corvane/platform/resource/ShaderProgramDesc.h"
#include "corvane/platform/resource/TextureFile.h"
#include "corvane/render/OverlayQuad.h"
#include "corvane/scene/view/LineRender.h"
#include "cpr/src/BlendState.h"

namespace vesk {

class Scene;
class View;

// The viewport's guides: a screen-facing icon for each light and each
// visible camera, an arrow for each directional light, a cone for each spot
// light and a frustum outline for each visible camera. Drawn with the
// current projection and view matrices into the current frame buffer, under
// the caller's depth state, so nearer geometry hides them. Icons keep their
// size on screen; lines keep theirs too, as they scale with the distance
// from the eye. A missing icon image or shader leaves that icon out; the
// other guides still draw.
class UIGuideRender
{
public:
    // Icons per draw: lights first, then cameras while there is room.
    static constexpr unsigned sMaxIcons = 128;
    // Light icons by Light::mType.
    static constexpr unsigned sLightTypeCount = 3;

    // The icons' program.
    static const ShaderProgramDesc sProgram;

    UIGuideRender();

    // scale multiplies the icons' size in pixels (the viewport's resolution
    // factor). Nothing without a scene.
    void draw(const View& view, const Scene* scene, float scale) const;

private:
    struct Icon
    {
        // A point in world space, w as the object's matrix has it.
        vect position;
        float color[4];
        // Null: no image, nothing drawn.
        const TextureResource* texture;
    };

    // Fills icons, at most sMaxIcons, and returns how many.
    unsigned gatherIcons(const Scene& scene, Icon* icons) const;
    void drawIcons(const Icon* icons, unsigned count, float scale) const;
    void drawLightLines(const View& view, const Scene& scene) const;
    void drawFrustums(const View& view, const Scene& scene) const;

    TextureFile mLightIcons[sLightTypeCount];
    TextureFile mCameraIcon;
    ShaderProgram mProgram;
    OverlayQuad mQuad;
    cpr::BlendState mBlendState;
    LineRender mLineRender;
    SmartReference<LineRender::Mesh> mCone;
    SmartReference<LineRender::Mesh> mArrow;
    SmartReference<LineRender::Mesh> mFrustum;
};

} // namespace vesk
