/*
 * Runs the news window through two HTTP requests that are polled every frame. The constructor
 * places a close button and an image box, then starts the status request. animateSelf passes a
 * finished status to requestPicture, which parses it and starts at most one picture request. It
 * passes a finished picture to postImage, whose result decides whether the window shows. The
 * parsed status stays in mStatus and decides both which picture is fetched and what a click on it
 * does.
 */
#include "corvane/editor/widgets/UpdateWindow.h"

#include "corvane/gui/Button.h"
#include "corvane/gui/ImageBox.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/core/MemoryReadStream.h"
#include "corvane/platform/image/ImageLoader.h"
#include "corvane/platform/resource/TextureResource.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/scene/objects/Scene.h"

#include <cstring>

namespace vesk {

namespace {

constexpr float sMargin = 8.0f;
constexpr float sImageWidth = 384.0f;
constexpr float sImageHeight = 344.0f;

// The news link comes from the network: only a secure web page, written
// as one address of printable characters, reaches the browser.
bool newsLinkAllowed(const std::string& link)
{
    static constexpr char sScheme[] = "https://";
    if (link.size() <= std::strlen(sScheme) || link.size() > UpdateWindow::sNewsLinkLimit ||
        link.compare(0, std::strlen(sScheme), sScheme) != 0)
        return false;
    for (const char c : link) {
        // Spaces, control characters and anything above '~' are refused; where char is signed,
        // bytes above 127 are negative and fail the first test.
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

} // namespace

UpdateWindow::UpdateWindow(const char* host) : Window("Veskarin Corvane News"), mHost(host)
{
    setBounds(GUIRect(0.0f, 0.0f, sWidth, sHeight));
    setHidden(true);

    SmartReference<Button> close = new Button("Close");
    close->setSmall(true);
    close->autoSize();
    GUIRect button = close->getBounds();
    // The button is set one margin in from the right edge: x0 = 400 - width - 8, y0 = 8.
    button.shiftTo(sWidth - button.getWidth() - sMargin, sMargin);
    close->setBounds(button);
    close->mCallback = {onClose, this};
    add(close);

    SmartReference<ImageBox> image = new ImageBox(false);
    // The image begins one margin past the button: with a button 18 high, bottom = 18 + 16 = 34,
    // and the image spans 34 to 378.
    const float bottom = button.getHeight() + 2.0f * sMargin;
    image->setBounds(GUIRect(sMargin, bottom, sMargin + sImageWidth, bottom + sImageHeight));
    image->setDragSamples(false);
    image->mCallback = {onClickImage, this};
    add(image);
    mImageBox = image.get();

    mStatusRequest = HTTP::get(mHost.c_str(), sStatusPath, sPort, sStatusLimit);
}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::animateSelf()
{
    Window::animateSelf();
    // Clearing a finished request stops further polling of it and lets finished() become true.
    if (SmartReference<HTTP::Result> status = HTTP::finish(mStatusRequest)) {
        mStatusRequest = nullptr;
        requestPicture(status);
    }
    if (SmartReference<HTTP::Result> picture = HTTP::finish(mPictureRequest)) {
        mPictureRequest = nullptr;
        // The window shows only when the picture decodes and uploads. Otherwise it stays hidden
        // and, with no request left, is finished.
        setHidden(!postImage(picture));
    }
}

void UpdateWindow::requestPicture(const SmartReference<HTTP::Result>& result)
{
    // An unreadable status ends the exchange: no picture is requested, so the window never shows.
    if (!mStatus.read(result->data))
        return;
    // A newer release outranks news: when the status has both, the announcement picture is
    // fetched.
    const char* path = announcesUpdate() ? sAnnouncementPath : mStatus.mNews ? sNewsPath : nullptr;
    if (path)
        mPictureRequest = HTTP::get(mHost.c_str(), path, sPort, sPictureLimit);
}

bool UpdateWindow::postImage(const SmartReference<HTTP::Result>& result)
{
    // Every body ends with a zero byte of the client's that is no part of it.
    if (!result || !result->data || result->length <= 1)
        return false;
    // length - 1 drops the trailing zero, and the length <= 1 test above keeps the stream from
    // being empty.
    MemoryReadStream stream(result->data, result->length - 1);
    const SmartReference<Image> image = ImageLoader::readStreamJPG(stream);
    if (!image)
        return false;
    cpr::TextureDesc desc;
    desc.sRGB = true;
    const SmartReference<TextureResource> texture = TextureResource::create(desc, image, 0);
    if (!texture)
        return false;
    mImageBox->setImage(texture);
    return true;
}

bool UpdateWindow::finished() const
{
    // True after the close button as well as when no picture ever arrived.
    return getHidden() && !mStatusRequest && !mPictureRequest;
}

bool UpdateWindow::announcesUpdate() const
{
    // Equal versions do not count, so only a strictly newer release is announced.
    return mStatus.mUpdateVersion > Scene::sAppVersion;
}

void UpdateWindow::onClose(Control*, void* userData)
{
    UpdateWindow* window = static_cast<UpdateWindow*>(userData);
    // Closing releases the picture's texture from the box before hiding the window.
    window->mImageBox->setImage(nullptr);
    window->setHidden(true);
}

void UpdateWindow::onClickImage(Control* sender, void* userData)
{
    const UpdateWindow* window = static_cast<const UpdateWindow*>(userData);
    // The announcement of a newer release leads nowhere: the release comes
    // through the distribution or a manual download.
    if (!window->announcesUpdate()) {
        const std::string& link = window->mStatus.mNewsLink;
        // A refused link is only logged; the window still closes below.
        if (newsLinkAllowed(link))
            FileSystem::launchURL(link.c_str());
        else
            Log::error("news link refused");
    }
    onClose(sender, userData);
}

} // namespace vesk
