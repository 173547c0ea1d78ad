#pragma once

#include <string>

#include "corvane/editor/services/UpdateStatus.h"
#include "corvane/gui/Window.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/services/HTTP.h"

namespace vesk {

class Button;
class ImageBox;

// The update and news window. It asks the update host for its status text
// and, when the host announces a newer release or news, for the matching
// picture; it stays hidden until a picture has arrived and decoded. Every
// request goes to the one host over verified https, with its body bounded.
// Clicking news opens its link when that is an https address; clicking the
// announcement of a newer release only closes the window (updates come
// through the distribution or a manual download: nothing downloaded is ever
// written out or run). The editor removes the window once it is finished.
class UpdateWindow : public Window
{
public:
    static constexpr float sWidth = 400.0f;
    static constexpr float sHeight = 400.0f;
    static constexpr int sPort = 443;
    static constexpr uint32_t sStatusLimit = 64u << 10;
    static constexpr uint32_t sPictureLimit = 4u << 20;
    static constexpr size_t sNewsLinkLimit = 2048;
    static constexpr const char* sStatusPath = "corvane/autoupdate/status.txt";
    static constexpr const char* sNewsPath = "corvane/autoupdate/news.jpg";
    static constexpr const char* sAnnouncementPath = "corvane/autoupdate/newversion.jpg";

    // Starts the status request to the host, hidden.
    explicit UpdateWindow(const char* host);
    ~UpdateWindow() override;

    void animateSelf() override;
    // Shows a downloaded JPEG; false when there is none or it does not
    // decode (within the image limits) or upload.
    bool postImage(const SmartReference<HTTP::Result>& result);
    // Hidden with no request pending.
    bool finished() const;
    const UpdateStatus& getStatus() const { return mStatus; }
    // The status announces a release newer than this build.
    bool announcesUpdate() const;

    static void onClose(Control* sender, void* userData);
    static void onClickImage(Control* sender, void* userData);

private:
    // The status text has come: the picture it calls for, if any.
    void requestPicture(const SmartReference<HTTP::Result>& result);

    ImageBox* mImageBox = nullptr;
    std::string mHost;
    SmartReference<HTTP::Request> mStatusRequest;
    UpdateStatus mStatus;
    SmartReference<HTTP::Request> mPictureRequest;
};

} // namespace vesk
