/*
 * Builds a fixed-size about window without a title bar from a background image, the version text
 * placed over it, and a surface over the whole window whose mouse-up hides the window.
 */
#include "corvane/editor/widgets/AboutWindow.h"

#include "corvane/gui/ImageBox.h"
#include "corvane/gui/InputSurface.h"
#include "corvane/gui/Text.h"
#include "corvane/platform/resource/TextureResource.h"
#include "cpr/src/TextureDesc.h"

namespace vesk {

namespace {

constexpr float sWidth = 302.0f;
constexpr float sHeight = 202.0f;
constexpr float sVersionX = 139.0f;
constexpr float sVersionY = 133.0f;
constexpr float sVersionAlpha = 0.57f;

} // namespace

AboutWindow::AboutWindow() : Window("")
{
    // The frame and the shadow without the bar that would drag the window.
    mTitleBarTexture = nullptr;
    // The window is 302 by 202, and the close surface below uses the same bounds.
    setBounds(GUIRect(0.0f, 0.0f, sWidth, sHeight));

    cpr::TextureDesc desc;
    desc.sRGB = true;
    SmartReference<ImageBox> image = new ImageBox(false);
    image->setDrawFrame(false);
    image->setImage(TextureResource::create("data/gui/control/aboutwindow.png", desc, 0));
    image->autoSize();
    GUIRect imageBounds = image->getBounds();
    // The image sits one unit in from the window's top-left corner, keeping its own size from
    // autoSize.
    imageBounds.shiftTo(1.0f, 1.0f);
    image->setBounds(imageBounds);
    add(image);

    SmartReference<Text> version = new Text(CORVANE_VERSION);
    // The version text is drawn at partial alpha, 0.57, over the image at a fixed spot.
    version->getFont().setAlpha(sVersionAlpha);
    version->autoSize();
    GUIRect versionBounds = version->getBounds();
    versionBounds.shiftTo(sVersionX, sVersionY);
    version->setBounds(versionBounds);
    add(version);

    // Last, so it is picked first: the whole window is one close button.
    SmartReference<InputSurface> surface = new InputSurface();
    surface->setBounds(GUIRect(0.0f, 0.0f, sWidth, sHeight));
    // this is passed as the user data, which onClose casts back to the window.
    surface->mOnMouseUp = {onClose, this};
    add(surface);
}

void AboutWindow::onClose(Control*, void* userData)
{
    // The window is hidden, not destroyed, so it can be shown again as it was built.
    static_cast<AboutWindow*>(userData)->setHidden(true);
}

} // namespace vesk
