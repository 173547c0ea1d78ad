/*
 * Builds and draws the sky browser's tiles. The static render reads a sky file's reflection image
 * and uploads it. It then draws the image as a latitude-longitude band into a new render target,
 * saving and restoring the device's frame buffer, view rectangle and projection matrix around the
 * draw. Each tile draws its texture with the file's name on a dark strip at its corner. A left
 * press darkens the tile, and a left release inside its bounds asks the scene's sky object to load
 * the file.
 */
#include "corvane/editor/widgets/SkyBoxThumbnail.h"

#include "corvane/gui/GUIDraw.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/scene/objects/Scene.h"
#include "corvane/scene/objects/SkyBoxSceneObject.h"
#include "corvane/scene/sky/SkyBoxResource.h"
#include "cpr/src/Context.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"

namespace vesk {

namespace {

constexpr float sWidth = 128.0f;
constexpr float sHeight = 48.0f;
constexpr uint16_t sTextureWidth = 256;
constexpr uint16_t sTextureHeight = 96;
constexpr int32_t sBorder = 2;
constexpr float sLabelGrey = 0.6f;
// The panorama's band from v 0.05 to v 0.8 fills the view rectangle.
constexpr float sBandBottom = -1.1333333f;
constexpr float sBandTop = 1.5333334f;

} // namespace

SkyBoxThumbnail::SkyBoxThumbnail(const char* path, Scene* scene, SmartReference<TextureResource> thumbnail)
    : mPath(path), mThumbnail(thumbnail), mScene(scene)
{
    // The tile is 128 x 48 while the render target is 256 x 96, so the preview shows at half its
    // texel size in each direction.
    mBounds = GUIRect(0.0f, 0.0f, sWidth, sHeight);
    mFont.setColor(sLabelGrey, sLabelGrey, sLabelGrey, 1.0f);
    mLabel = FileSystem::removeDirectory(path);
    // The label is the file name up to its first dot: "night.sky" gives "night". A name with no
    // dot stays whole, because find returns npos and substr then takes the rest.
    mLabel = mLabel.substr(0, mLabel.find('.'));
}

SmartReference<TextureResource> SkyBoxThumbnail::render(const char* path)
{
    // readReflectionImage fills this in as an out value. It later tints the band, so the preview
    // carries the file's brightness.
    float brightness = 1.0f;
    const SmartReference<Image> image = SkyBoxResource::readReflectionImage(path, brightness);
    if (!image)
        return {};
    const SmartReference<TextureResource> reflection = TextureResource::create(cpr::TextureDesc(), image, 0);
    if (!reflection)
        return {};
    cpr::TextureDesc desc;
    desc.width = sTextureWidth;
    desc.height = sTextureHeight;
    desc.renderTarget = true;
    desc.sRGB = true;
    // Clamping in both directions keeps texels at the preview's edges from sampling the opposite
    // side.
    desc.sampler.wrap[0] = cpr::WRAP_CLAMP;
    desc.sampler.wrap[1] = cpr::WRAP_CLAMP;
    SmartReference<TextureResource> thumbnail = TextureResource::create(desc, nullptr, 0);
    if (!thumbnail)
        return {};

    // Drawn inside the GUI update: the frame being built keeps its target.
    const cpr::FrameBuffer* previous = cpr::Render::getFrameBuffer();
    // Both values are restored before the final return. Every early return above and below comes
    // before either is changed, so a failure leaves the device untouched.
    const cpr::Rect previousView = cpr::Render::getViewRect();
    // The frame buffer object is local and goes away when render returns; the drawn texture lives
    // on in the returned thumbnail.
    cpr::FrameBuffer target;
    if (!target.create(&thumbnail->getTexture(), nullptr))
        return {};
    cpr::Render::setFrameBuffer(&target);
    // With an identity projection the band's -1..1 x range spans the view exactly. Push and pop
    // keep the GUI's own projection for the frame being built.
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    cpr::Mat::push();
    cpr::Mat::loadIdentity();
    // The view is inset by sBorder on every side: 256 - 4 = 252 by 96 - 4 = 92 texels starting at
    // (2, 2).
    cpr::Render::setViewRect(
        cpr::Rect{sBorder, sBorder, sTextureWidth - 2 * sBorder, sTextureHeight - 2 * sBorder});
    cpr::Render::setClearColor(0.0f, 0.0f, 0.0f, 0.9f);
    cpr::Render::clear(cpr::CLEAR_COLOR);

    GUIDraw::beginScene();
    GUIDraw::begin(&reflection->getTexture(), GUIDraw::FILL_CUBE_LATLONG);
    GUIRect band(-1.0f, sBandBottom, 1.0f, sBandTop);
    // On targets that come out upside down, the v coordinates are swapped so the preview reads the
    // same way up on every back end.
    if (cpr::Render::getContext()->renderTargetFlipY)
        band.setTexCoord(0.0f, 1.0f, 1.0f, 0.0f);
    else
        band.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    band.setColor(brightness, brightness, brightness, 1.0f);
    GUIDraw::rect(band);
    GUIDraw::end();
    GUIDraw::endScene();

    // The steps are undone in reverse order; the matrix mode is left at model.
    cpr::Mat::pop();
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Render::setFrameBuffer(previous);
    cpr::Render::setViewRect(previousView);
    return thumbnail;
}

void SkyBoxThumbnail::drawSelf() const
{
    GUIRect tile = mBounds;
    tile.setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    // While pressed, the tile is tinted by the label grey 0.6 as press feedback.
    const float shade = mPressed ? sLabelGrey : 1.0f;
    tile.setColor(shade, shade, shade, 1.0f);
    GUIDraw::begin(mThumbnail ? &mThumbnail->getTexture() : nullptr, GUIDraw::FILL_TEXTURE);
    GUIDraw::rect(tile);
    GUIDraw::end();

    cpr::Mat::push();
    // The label is drawn in the tile's local space: a 75% black strip set 1 point in, as wide as
    // the text plus 5, then the text offset by (2, -1).
    cpr::Mat::translate(mBounds.getX0(), mBounds.getY0(), 0.0f);
    GUIRect shadow(1.0f, 1.0f, mFont.getStringWidth(mLabel.c_str(), Font::sNoLimit) + 5.0f, mFont.getSize() - 2.0f);
    shadow.setColor(0.0f, 0.0f, 0.0f, 0.75f);
    GUIDraw::begin(nullptr, GUIDraw::FILL_TEXTURE);
    GUIDraw::rect(shadow);
    GUIDraw::end();
    cpr::Mat::translate(2.0f, -1.0f, 0.0f);
    mFont.printAt(0.0f, 0.0f, mLabel.c_str());
    cpr::Mat::pop();
}

void SkyBoxThumbnail::mouseDown(MouseButton button, float, float)
{
    if (button == MOUSE_BUTTON_LEFT)
        mPressed = true;
}

void SkyBoxThumbnail::mouseUp(MouseButton button, float x, float y)
{
    if (button != MOUSE_BUTTON_LEFT)
        return;
    // makeParentSpace brings the release point into the space of mBounds before the hit test.
    makeParentSpace(x, y);
    // A release outside the tile cancels the load. A null scene or sky also skips the load, but
    // the press is still cleared below.
    if (mBounds.contains(x, y) && mScene && mScene->mSky)
        mScene->mSky->loadSkyBox(mPath.c_str());
    mPressed = false;
}

} // namespace vesk
