/*
 * Draws the sky object's panorama as a latitude-longitude image with a tinted icon on each
 * directional light child, and turns mouse presses and drags into adding, moving and deleting
 * those lights. One mapping runs both ways: findLatLongCoords turns a light's local z axis into
 * panorama coordinates for drawing and picking, and mouseDrag turns a pointer fraction back into
 * two rotations. A left press that picks nothing calls addLight and then mouseDrag, so the new
 * light lands under the pointer at once. mDraggedLight stays set from a left press to the left
 * release. animateSelf keeps mSkyImage on the sky's reflection image, which drags sample for
 * colour.
 */
#include "corvane/scene/objects/SkyBoxLightEditor.h"

#include <algorithm>
#include <cmath>

#include "corvane/gui/GUIDraw.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/core/FreeName.h"
#include "corvane/platform/core/MathUtil.h"
#include "corvane/platform/core/StringFormat.h"
#include "corvane/platform/image/CubeSampler.h"
#include "corvane/scene/objects/LightSceneObject.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"

namespace vesk {

namespace {

// Height over width, applied by setBounds.
constexpr float sAspect = 0.75f;
// An icon is hit within this fraction of its size from its centre.
constexpr float sPickFraction = 0.4f;
constexpr const char* sTitle = "Light Editor";

// Fraction of the extent, kept to 0..1.
float clampedFraction(float coordinate, float extent)
{
    // A zero or negative extent gives 0 rather than a division by zero; 300 over 400 gives 0.75,
    // and -5 over 400 is clamped to 0.
    return extent > 0.0f ? std::clamp(coordinate / extent, 0.0f, 1.0f) : 0.0f;
}

} // namespace

SkyBoxLightEditor::SkyBoxLightEditor()
{
    // While mLightIcon is empty, iconWidth and iconHeight give 0 and drawSelf skips the icons.
    mLightIcon = GUIDraw::createTexture("lighticon.tga", GUIDraw::defaultTextureDesc());
    // Half-transparent black for the title; drawSelf copies this font for the grey second print.
    mFont.setColor(0.0f, 0.0f, 0.0f, 0.5f);
}

SkyBoxLightEditor::~SkyBoxLightEditor() = default;

void SkyBoxLightEditor::setBounds(const GUIRect& bounds)
{
    GUIRect sized = bounds;
    // The given height is ignored: a rectangle 400 wide becomes 300 high.
    sized.setHeight(sAspect * bounds.getWidth());
    Control::setBounds(sized);
}

void SkyBoxLightEditor::getDesiredSize(float& width, float& height, bool& stretchWidth, bool& stretchHeight) const
{
    Control::getDesiredSize(width, height, stretchWidth, stretchHeight);
    // Takes the panel's full width; setBounds then sets the height from it.
    stretchWidth = true;
}

void SkyBoxLightEditor::animateSelf()
{
    Control::animateSelf();
    // With no object or no sky, the last image is kept; after a sky switch the new reflection
    // image is picked up here.
    const SkyBoxResource* sky = mObject ? mObject->mSkyBox.get() : nullptr;
    if (sky && sky->mReflectionImage != mSkyImage)
        mSkyImage = sky->mReflectionImage;
}

float SkyBoxLightEditor::iconWidth() const
{
    return mLightIcon ? float(mLightIcon->getTexture().getDesc().width) : 0.0f;
}

float SkyBoxLightEditor::iconHeight() const
{
    return mLightIcon ? float(mLightIcon->getTexture().getDesc().height) : 0.0f;
}

void SkyBoxLightEditor::drawSelf() const
{
    const SkyBoxResource* sky = mObject ? mObject->mSkyBox.get() : nullptr;
    const TextureResource* panorama = sky ? sky->mReflectionTextureMirror.get() : nullptr;
    // The panorama is tinted by the sky's brightness, and by white when there is no sky.
    const float b = sky ? sky->mBrightness : 1.0f;
    GUIRect whole = mBounds;
    whole.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    whole.setColor(b, b, b, 1.0f);
    // With no mirror texture the rectangle is still drawn, with a null texture.
    GUIDraw::begin(panorama ? &panorama->getTexture() : nullptr, GUIDraw::FILL_CUBE_LATLONG);
    GUIDraw::rect(whole);
    GUIDraw::end();

    const float x0 = mBounds.getX0(), y0 = mBounds.getY0();
    if (mObject && mLightIcon) {
        const float w = iconWidth(), h = iconHeight();
        GUIDraw::begin(&mLightIcon->getTexture(), GUIDraw::FILL_TEXTURE);
        for (LightSceneObject* light = mObject->iterateLightChildren(nullptr); light;
             light = mObject->iterateLightChildren(light)) {
            float u, v;
            findLatLongCoords(light, u, v);
            // Icon centre from the fractions: u = 0.25 on a 400-wide editor puts it 100 to the
            // right of x0.
            const float cx = x0 + mBounds.getWidth() * u, cy = y0 + mBounds.getHeight() * v;
            GUIRect icon(cx - w * 0.5f, cy - h * 0.5f, cx + w * 0.5f, cy + h * 0.5f);
            icon.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
            const Light& l = *light->mLight;
            // Colour times brightness, so dimmer lights draw darker icons.
            icon.setColor(l.mColor[0] * l.mBrightness, l.mColor[1] * l.mBrightness, l.mColor[2] * l.mBrightness,
                          1.0f);
            GUIDraw::rect(icon);
        }
        GUIDraw::end();
    }

    // The title at (2, 0) from the corner, then a grey copy at (1, 1).
    mFont.printAt(x0 + 2.0f, y0, sTitle);
    Font shade = mFont;
    shade.setColor(0.3f, 0.3f, 0.3f, 0.5f);
    shade.printAt(x0 + 1.0f, y0 + 1.0f, sTitle);
}

void SkyBoxLightEditor::findLatLongCoords(const LightSceneObject* light, float& u, float& v) const
{
    // The light's local z axis is its direction. v follows its height: y = 1 gives asin(1)/pi +
    // 0.5 = 1, y = -1 gives 0, a level direction 0.5.
    const vect d = light->mLocalMatrix.getColumn(2);
    // Rounding can leave a unit direction's component just past 1.
    v = std::asin(std::clamp(d.y, -1.0f, 1.0f)) / MathUtil::sPi + 0.5f;
    float x = d.x, z = d.z;
    const float length = std::sqrt(x * x + z * z);
    // A straight up or down direction has no horizontal part and keeps x = z = 0, so atan2(0, 0) =
    // 0 and u = 0.5.
    if (length > 0.0f) {
        x /= length;
        z /= length;
    }
    // atan2 in [-pi, pi] shifted into 0..1: +X gives 0.5 and +Z gives 0.75.
    u = (std::atan2(z, x) + MathUtil::sPi) / (2.0f * MathUtil::sPi);
}

LightSceneObject* SkyBoxLightEditor::selectXY(float x, float y) const
{
    makeLocalSpace(x, y);
    const float width = mBounds.getWidth(), height = mBounds.getHeight();
    // An empty control picks nothing instead of dividing by zero.
    if (width <= 0.0f || height <= 0.0f)
        return nullptr;
    return selectUV(x / width, y / height);
}

LightSceneObject* SkyBoxLightEditor::selectUV(float u, float v) const
{
    if (!mObject)
        return nullptr;
    // Half-sizes of the hit box in panorama units: a 32-pixel icon on a 400-wide editor gives du =
    // 0.4 * 32 / 400 = 0.032.
    const float du = sPickFraction * iconWidth() / mBounds.getWidth();
    const float dv = sPickFraction * iconHeight() / mBounds.getHeight();
    for (LightSceneObject* light = mObject->iterateLightChildren(nullptr); light;
         light = mObject->iterateLightChildren(light)) {
        float lu, lv;
        findLatLongCoords(light, lu, lv);
        // The first light in child order inside the box wins. Distances are plain differences,
        // with no wrap across the u = 0 / 1 seam.
        if (std::fabs(lu - u) < du && std::fabs(lv - v) < dv)
            return light;
    }
    return nullptr;
}

bool SkyBoxLightEditor::holdsSkyLight(const LightSceneObject* light) const
{
    // Compares pointers only, so a light that has left the sky is never dereferenced here.
    for (LightSceneObject* l = mObject->iterateLightChildren(nullptr); l; l = mObject->iterateLightChildren(l)) {
        if (l == light)
            return true;
    }
    return false;
}

LightSceneObject* SkyBoxLightEditor::addLight()
{
    const SkyBoxSceneObject& sky = *mObject;
    // FreeName::first gets candidates "Sky Light %i" counting from 1, with a test against names
    // already among the sky's children.
    const std::string name = FreeName::first(
        1, [](uint32_t i) { return StringFormat::text("Sky Light %i", int(i)); },
        [&sky](const std::string& taken) { return sky.findChild(taken) != nullptr; });
    LightSceneObject* light = new LightSceneObject(mObject->mScene);
    light->mName = name;
    // The directional type is what makes iterateLightChildren list it, and so draws and picks it
    // here.
    light->mLight->mType = Light::LIGHT_DIRECTIONAL;
    light->mLight->mCastShadows = true;
    mObject->addChild(light);
    return light;
}

void SkyBoxLightEditor::mouseDown(MouseButton button, float x, float y)
{
    if (!mObject)
        return;
    if (button == MOUSE_BUTTON_RIGHT) {
        LightSceneObject* light = selectXY(x, y);
        if (!light)
            return;
        // A deleted light must not stay the drag target.
        if (light == mDraggedLight)
            mDraggedLight = nullptr;
        mObject->removeChild(light);
        return;
    }
    if (button != MOUSE_BUTTON_LEFT)
        return;
    // A press on an icon starts dragging that light.
    mDraggedLight = selectXY(x, y);
    if (mDraggedLight)
        return;
    // A press on an empty spot: the new light is placed and coloured by a zero-travel drag at the
    // same point.
    mDraggedLight = addLight();
    mouseDrag(MOUSE_BUTTON_LEFT, x, y, 0.0f, 0.0f);
}

void SkyBoxLightEditor::mouseUp(MouseButton button, float, float)
{
    // Only the left release ends a drag.
    if (button == MOUSE_BUTTON_LEFT)
        mDraggedLight = nullptr;
}

void SkyBoxLightEditor::mouseDrag(MouseButton button, float x, float y, float, float)
{
    if (button != MOUSE_BUTTON_LEFT || !mDraggedLight)
        return;
    // A sky switched under the drag (a dropped image, the sky browser) has
    // taken the sky lights with it: the pointer is then not followed.
    if (!holdsSkyLight(mDraggedLight)) {
        mDraggedLight = nullptr;
        return;
    }
    makeLocalSpace(x, y);
    const float u = clampedFraction(x, mBounds.getWidth());
    const float v = clampedFraction(y, mBounds.getHeight());
    matrix placed;
    // Turn about axis 1 by -(360u + 90) degrees, then about axis 0 by -(180v - 90): v = 0.5 gives
    // no tilt and v = 0 gives +90.
    placed.rotate(-(360.0f * u + 90.0f), 1);
    placed.rotate(-(180.0f * v - 90.0f), 0);
    mDraggedLight->mLocalMatrix = placed;
    // Called after writing mLocalMatrix directly, as setRotation does for the sky.
    mDraggedLight->checkChildTransforms();
    if (!mSkyImage)
        return;
    const vect z = placed.getColumn(2);
    float rgb[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Samples the sky image along the light's new z axis; rgb[3] is not read.
    CubeSampler(mSkyImage, false, 0).sampleBilinear(rgb, z.x, z.y, z.z);
    // The brightest channel is scaled to 1: (2, 1, 0.5) gives colour (1, 0.5, 0.25) and m = 2. A
    // black sample keeps colour 0 with m = 1.
    float m = std::max({rgb[0], rgb[1], rgb[2]});
    if (m == 0.0f)
        m = 1.0f;
    Light& light = *mDraggedLight->mLight;
    for (int c = 0; c < 3; ++c)
        light.mColor[c] = rgb[c] / m;
    // Bright spots give brighter lights, but far less than in proportion.
    if (m > 1.0f)
        m = std::pow(m, 0.25f);
    // Scaled by the sky's child-light brightness.
    light.mBrightness = mObject->computeLightBrightness(m);
}

bool SkyBoxLightEditor::dropFile(const char* path, float, float)
{
    // False hands non-image files on, so the parents can take them.
    if (!mObject || !FileType::fileIsOfType(path, FileType::IMAGE_ALL))
        return false;
    // The import's result is not checked: true is returned even when no sky could be made.
    mObject->importImage(path);
    return true;
}

void SkyBoxLightEditor::setObject(SkyBoxSceneObject* object)
{
    mObject = object;
    // Until animateSelf fetches the new sky's image, drags move lights but leave their colour.
    mSkyImage = nullptr;
}

} // namespace vesk
