/*
 * Draws the viewport guides for a scene: icon entries for lights and visible cameras are gathered
 * into a fixed array on the stack and drawn as screen-facing quads, then line meshes are drawn for
 * directional and spot lights and for camera frustums. The three line meshes are unit shapes built
 * once in the constructor. At each draw the object's world matrix, with its columns scaled, is
 * loaded into the model stack under a ModelScope, and a size proportional to the distance from the
 * eye is passed along. Every line pass is bracketed by mLineRender.begin and end.
 */
#include "corvane/render/UIGuideRender.h"

#include <algorithm>
#include <cmath>

#include "corvane/material/frame/Light.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/core/View.h"
#include "corvane/platform/core/matrix.h"
#include "corvane/scene/objects/CameraSceneObject.h"
#include "corvane/scene/objects/DocumentSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

constexpr const char* sLightIconPaths[UIGuideRender::sLightTypeCount] = {
    "data/gui/viewport/lightdir.tga", "data/gui/viewport/lightspot.tga", "data/gui/viewport/lightpoint.tga"};
// The icon table is indexed by mType, so reordering the light enum without reordering the paths
// fails to compile.
static_assert(Light::LIGHT_DIRECTIONAL == 0 && Light::LIGHT_SPOT == 1 && Light::LIGHT_POINT == 2,
              "the light icons are listed by light type");

constexpr float sWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float sThinSide = 1.0f / 256.0f;
constexpr float sArrowSide = 3.0f / 256.0f;

vect translationOf(const matrix& m)
{
    // Elements 12 to 15 are read as the translation, with w kept as the matrix stores it.
    return vect(m[12], m[13], m[14], m[15]);
}

float distanceBetween(const vect& a, const vect& b)
{
    // w is forced to 0, so only the x, y and z difference counts.
    return vect(a.x - b.x, a.y - b.y, a.z - b.z, 0.0f).length();
}

// Eight lines from the apex at the origin to a circle of radius 1 at
// z = -1, bright near the apex and fading out towards the circle.
LineRender::MeshDesc cone()
{
    constexpr uint8_t apex[4] = {16, 16, 16, 16}, middle[4] = {85, 85, 85, 85}, end[4] = {0, 0, 0, 0};
    LineRender::MeshDesc desc;
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * MathUtil::sPi / 4.0f, c = std::cos(a), s = std::sin(a);
        // (c, s, -1) has length √2, so multiplying by 1/√2 gives a unit direction along the line.
        const vect u = vect(c, s, -1.0f, 0.0f) * float(M_SQRT1_2);
        // Each line is split at a quarter of its length, so its colour steps from apex to middle
        // over the first quarter and from middle to end over the rest.
        const vect quarter(0.25f * c, 0.25f * s, -0.25f);
        desc.addSegment(LineRender::vertex(vect(), u, sThinSide, apex),
                        LineRender::vertex(quarter, u, sThinSide, middle));
        desc.addSegment(LineRender::vertex(quarter, u, sThinSide, middle),
                        LineRender::vertex(vect(c, s, -1.0f), u, sThinSide, end));
    }
    return desc;
}

LineRender::MeshDesc arrow()
{
    constexpr uint8_t white[4] = {255, 255, 255, 255};
    const vect along(0.0f, 0.0f, -1.0f, 0.0f);
    LineRender::MeshDesc desc;
    // The arrow is 0.2 long along -z, and drawLightLines passes 0.5 times the eye distance as its
    // size.
    desc.addSegment(LineRender::vertex(vect(), along, sArrowSide, white),
                    LineRender::vertex(vect(0.0f, 0.0f, -0.2f), along, sArrowSide, white));
    return desc;
}

// The eye at the origin, four edges to the corners of the square from
// (-1, -1) to (1, 1) at z = -1, and that square.
LineRender::MeshDesc frustum()
{
    static constexpr uint8_t grey[4] = {31, 31, 31, 31};
    auto line = [](LineRender::MeshDesc& desc, const vect& a, const vect& b, const vect& along) {
        desc.addSegment(LineRender::vertex(a, along, sThinSide, grey), LineRender::vertex(b, along, sThinSide, grey));
    };
    LineRender::MeshDesc desc;
    constexpr float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
    for (const auto& corner : corners) {
        const vect to(corner[0], corner[1], -1.0f);
        // Each edge direction (±1, ±1, -1) has length √3 and is normalised here.
        line(desc, vect(), to, vect(corner[0], corner[1], -1.0f, 0.0f) * (1.0f / std::sqrt(3.0f)));
    }
    const vect alongX(1.0f, 0.0f, 0.0f, 0.0f), alongY(0.0f, 1.0f, 0.0f, 0.0f);
    // These are the four sides of the square at z = -1.
    line(desc, vect(-1.0f, 1.0f, -1.0f), vect(1.0f, 1.0f, -1.0f), alongX);
    line(desc, vect(-1.0f, -1.0f, -1.0f), vect(1.0f, -1.0f, -1.0f), alongX);
    line(desc, vect(-1.0f, -1.0f, -1.0f), vect(-1.0f, 1.0f, -1.0f), alongY);
    line(desc, vect(1.0f, -1.0f, -1.0f), vect(1.0f, 1.0f, -1.0f), alongY);
    return desc;
}

// The model stack active and pushed while the object lives; the mode
// before is restored.
class ModelScope
{
public:
    // Saves the current mode before switching to the model stack.
    ModelScope() : mMode(cpr::Mat::getMode())
    {
        cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
        cpr::Mat::push();
    }
    ~ModelScope()
    {
        // The pop happens before the mode is restored, so it undoes the push on the model stack
        // and not on another one.
        cpr::Mat::pop();
        cpr::Mat::setMode(mMode);
    }

private:
    cpr::Mat::Mode mMode;
};

// The icon program's own uniforms, beside the overlay quad's.
enum IconParam { ICON_PROJECTION, ICON_PARAM_COUNT };
constexpr const char* sIconParams[] = {"uProjectionMatrix"};

} // namespace

const ShaderProgramDesc UIGuideRender::sProgram =
    ShaderProgramDesc::make<ICON_PARAM_COUNT>("data/shader/ui/icon.vert", "data/shader/ui/icon.frag", sIconParams);

UIGuideRender::UIGuideRender()
    : mLightIcons{{sLightIconPaths[0], cpr::TextureDesc()},
                  {sLightIconPaths[1], cpr::TextureDesc()},
                  {sLightIconPaths[2], cpr::TextureDesc()}},
      mCameraIcon("data/gui/viewport/camera.tga", cpr::TextureDesc())
{
    // The quad is created only when the program builds; drawIcons checks valid(), so a failed
    // build leaves out the icons alone.
    if (mProgram.build(sProgram))
        mQuad.create(&mProgram.getShader());

    cpr::BlendStateDesc blend;
    blend.blendEnable = true;
    // Source ONE with destination 1 − source alpha is premultiplied-alpha blending.
    blend.srcColor = blend.srcAlpha = cpr::BLEND_ONE;
    blend.dstColor = blend.dstAlpha = cpr::BLEND_INV_SRC_ALPHA;
    mBlendState.create(blend);

    // The cone and the frustum share the rotation handle's image.
    const char* const ring = "data/gui/viewport/handlerotation.tga";
    mCone = mLineRender.createMesh(cone(), ring, false);
    mArrow = mLineRender.createMesh(arrow(), "data/gui/viewport/handleaxis.tga", false);
    mFrustum = mLineRender.createMesh(frustum(), ring, false);
}

void UIGuideRender::draw(const View& view, const Scene* scene, float scale) const
{
    if (!scene)
        return;
    Icon icons[sMaxIcons];
    const unsigned count = gatherIcons(*scene, icons);
    // Every light yields an icon, so zero means no lights and no visible camera, and the line
    // passes would draw nothing either.
    if (count == 0)
        return;
    drawIcons(icons, count, scale);
    // Skips an empty begin/end pass when there are no lights.
    if (!scene->mLights.empty())
        drawLightLines(view, *scene);
    drawFrustums(view, *scene);
}

unsigned UIGuideRender::gatherIcons(const Scene& scene, Icon* icons) const
{
    unsigned count = 0;
    for (const Light* light : scene.mLights) {
        // Lights fill the array first; the 129th light and any after it get no icon.
        if (count == sMaxIcons)
            break;
        Icon& icon = icons[count++];
        icon.position = translationOf(light->mWorldMatrix);
        // Lifted towards white, so that a dark light still shows.
        for (int i = 0; i < 3; ++i)
            icon.color[i] = 0.8f * light->mColor[i] + 0.2f;
        icon.color[3] = 1.0f;
        // A type outside the table (the reader refuses one) gets no image.
        const bool known = light->mType >= 0 && unsigned(light->mType) < sLightTypeCount;
        icon.texture = known ? mLightIcons[light->mType].get() : nullptr;
    }
    scene.forObjects<CameraSceneObject>([&](const CameraSceneObject* camera) {
        // Cameras share the cap, so they are left out once lights have filled it.
        if (camera->mHidden || count == sMaxIcons)
            return;
        Icon& icon = icons[count++];
        icon.position = translationOf(camera->mView.mTransform);
        std::copy(sWhite, sWhite + 4, icon.color);
        icon.texture = mCameraIcon.get();
    });
    return count;
}

void UIGuideRender::drawIcons(const Icon* icons, unsigned count, float scale) const
{
    const cpr::Rect& rect = cpr::Render::getViewRect();
    // A zero-sized view would divide by zero in the basis below.
    if (!mProgram.valid() || rect.width <= 0 || rect.height <= 0)
        return;
    const float w = float(rect.width), h = float(rect.height);
    // The view transform is applied here; the projection is applied by the shader through its
    // uniform.
    const matrix viewMatrix(cpr::Mat::getView());

    cpr::Render::pushBlendState(&mBlendState);
    mProgram.bind();
    cpr::Render::setParam44f(mProgram.param(ICON_PROJECTION), cpr::Mat::getProjection());
    for (unsigned i = 0; i < count; ++i) {
        const Icon& icon = icons[i];
        if (!icon.texture)
            continue;
        const vect position = viewMatrix * icon.position;
        const float p[4] = {position.x, position.y, position.z, position.w};
        // t x scale pixels tall, and as wide.
        const float t = float(icon.texture->getTexture().getDesc().height);
        // The texture height sets both axes, so icons are square in pixels; for example, a
        // 32-pixel image at scale 2 in a 1280-wide view gives 64 / 1280 = 0.05.
        const float basisX[2] = {t * scale / w, 0.0f};
        const float basisY[2] = {0.0f, t * scale / h};
        mQuad.draw(p, basisX, basisY, icon.color, icon.texture->getTexture());
    }
    cpr::Render::popBlendState();
}

void UIGuideRender::drawLightLines(const View& view, const Scene& scene) const
{
    const vect eye = translationOf(view.mTransform);
    mLineRender.begin(true);
    {
        // One scope covers every light's load and is restored before end().
        const ModelScope model;
        for (const Light* light : scene.mLights) {
            const bool directional = light->mType == Light::LIGHT_DIRECTIONAL;
            // Point lights get an icon but no line guide.
            if (!directional && light->mType != Light::LIGHT_SPOT)
                continue;
            const matrix& m = light->mWorldMatrix;
            const float d = distanceBetween(translationOf(m), eye);
            // A light at the eye, or out of reach of float, has no size to
            // draw its guide at.
            if (!(d > 0.0f) || !std::isfinite(d))
                continue;
            // Negative brightness is clamped to 0 so that the square root stays a number.
            const float brightness = std::sqrt(std::max(light->mBrightness, 0.0f));
            const float rgb[3] = {light->mColor[0] * brightness, light->mColor[1] * brightness,
                                  light->mColor[2] * brightness};
            if (directional) {
                // The arrow is drawn in the light's own frame, unscaled.
                cpr::Mat::load(m.m);
                mLineRender.drawMesh(mArrow, 0.5f * d, rgb);
                continue;
            }
            // The cone's lines reach the radius; its opening follows the
            // spot's angle.
            const float s = 0.25f * d;
            // For example, d = 8 gives s = 2; a radius of 10 gives k = 5; a 60° spot gives q = 5 ×
            // sin 30° = 2.5.
            const float k = light->mRadius / s;
            const float q = k * std::sin(0.5f * light->mSpotAngle * MathUtil::sDegreesToRadians);
            // s is positive and finite here, but a huge radius or angle can still overflow k or q.
            if (!std::isfinite(k) || !std::isfinite(q))
                continue;
            matrix spread = m;
            // x and y are scaled by q and z by k, so the ratio of the cone's opening to its length
            // is sin(half angle).
            spread.setColumn(0, m.getColumn(0) * q);
            spread.setColumn(1, m.getColumn(1) * q);
            spread.setColumn(2, m.getColumn(2) * k);
            cpr::Mat::load(spread.m);
            mLineRender.drawMesh(mCone, s, rgb);
        }
    }
    mLineRender.end();
}

void UIGuideRender::drawFrustums(const View& view, const Scene& scene) const
{
    const vect eye = translationOf(view.mTransform);
    const DocumentSceneObject* document = scene.mDocument;
    // Without a capture height the aspect counts as 1, so the frustum stays
    // finite.
    const float aspect = document && document->mCaptureHeight > 0
                             ? float(document->mCaptureWidth) / float(document->mCaptureHeight)
                             : 1.0f;
    mLineRender.begin(true);
    scene.forObjects<CameraSceneObject>([&](const CameraSceneObject* camera) {
        if (camera->mHidden)
            return;
        const matrix& m = camera->mView.mTransform;
        // For example, a 90° field of view gives t = 1; x is also scaled by the aspect, so a 16:9
        // capture spreads x by 16/9.
        const float t = std::tan(0.5f * camera->mView.mFieldOfView * MathUtil::sDegreesToRadians);
        matrix opening = m;
        opening.setColumn(0, m.getColumn(0) * (aspect * t));
        opening.setColumn(1, m.getColumn(1) * t);
        // The push and pop are made per camera, around each load.
        const ModelScope model;
        cpr::Mat::load(opening.m);
        // The size is a fifth of the camera's distance from the eye.
        mLineRender.drawMesh(mFrustum, 0.2f * distanceBetween(translationOf(m), eye), nullptr);
    });
    mLineRender.end();
}

} // namespace vesk
