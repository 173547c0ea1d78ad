#pragma once

#include <string>

#include "corvane/gui/Control.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"

namespace vesk {

class Scene;

// One tile of the sky browser: the preview of a sky file with its name; a
// click on it makes the file the scene's sky.
class SkyBoxThumbnail : public Control
{
public:
    // The preview comes from `render`; null shows a white tile.
    SkyBoxThumbnail(const char* path, Scene* scene, SmartReference<TextureResource> thumbnail);

    void drawSelf() const override;
    void mouseDown(MouseButton button, float x, float y) override;
    void mouseUp(MouseButton button, float x, float y) override;

    // The file's reflection cube as a latitude-longitude band, 256 x 96
    // texels, scaled by the file's brightness; null when the file gives no
    // reflection image. Draws into a frame buffer of its own and leaves the
    // device's frame buffer and view rectangle as it found them.
    static SmartReference<TextureResource> render(const char* path);

    const std::string& getPath() const { return mPath; }
    const std::string& getLabel() const { return mLabel; }
    const SmartReference<TextureResource>& getThumbnail() const { return mThumbnail; }

private:
    std::string mPath;
    std::string mLabel;
    SmartReference<TextureResource> mThumbnail;
    Scene* mScene;
    bool mPressed = false;
};

} // namespace vesk
