#pragma once

#include <cstdint>

#include "corvane/gui/AutoWindow.h"
#include "corvane/gui/Button.h"
#include "corvane/gui/Control.h"
#include "corvane/gui/ControlCallback.h"
#include "corvane/gui/ImageBox.h"
#include "corvane/gui/Text.h"
#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/resource/TextureResource.h"
#include "cpr/src/TextureDesc.h"

namespace vesk {

// The control that edits one texture slot: a thumbnail that opens a file
// panel, the slot's label, the file's name and five small buttons
// (options, preview, edit in the desktop's program, reload, clear). It does
// not own the texture: it reads and writes a counted reference of its owner
// (a material field, a light's gel). Two windows are shared by every box
// and shown for one box at a time: "Texture Options", which changes the
// texture's sampling and loading at once with OK and Cancel, and "Texture
// Preview", which shows it large with channel switches and a mip bias.
// Each window remembers the box it shows; a box that goes closes them.
class TextureBox : public Control
{
public:
    enum ButtonIndex { BUTTON_OPTIONS, BUTTON_PREVIEW, BUTTON_EDIT, BUTTON_RELOAD, BUTTON_CLEAR, BUTTON_COUNT };

    explicit TextureBox(const char* label);
    ~TextureBox() override;

    // A file of an image type loads into the box; others are refused.
    bool dropFile(const char* path, float x, float y) override;

    // Binds the box to the owner's reference, which must outlive the box,
    // and builds its parts; once per box. New files load with desc and flags.
    void trackValue(SmartReference<TextureResource>& reference, const cpr::TextureDesc& desc, uint32_t flags);
    // Stores the texture (null clears); a new texture raises mCallback.
    void setTexture(SmartReference<TextureResource> texture);
    // Loads the file with the box's description and flags; a texture of
    // another type than the box's is refused with a message and the alert.
    void setTexture(const char* path);
    // Null when unbound or empty.
    SmartReference<TextureResource> getTexture() const;

    const cpr::TextureDesc& getDesc() const { return mDesc; }
    uint32_t getFlags() const { return mFlags; }
    Text* getNameText() const { return mNameText.get(); }
    Button* getButton(ButtonIndex index) const { return mButtons[index].get(); }
    ImageBox* getThumbnail() const { return mThumbnail.get(); }

    // The shared windows: built hidden on the first call, the same after;
    // the caller adds them to its view.
    static SmartReference<AutoWindow> allocOptionsWindow();
    static SmartReference<AutoWindow> allocPreviewWindow();
    // Lets go of both windows; GUI::reset calls it.
    static void freeWindows();

    static void onOpen(Control* sender, void* userData);
    static void onOptions(Control* sender, void* userData);
    static void onPreview(Control* sender, void* userData);
    static void onEdit(Control* sender, void* userData);
    static void onReload(Control* sender, void* userData);
    static void onClear(Control* sender, void* userData);
    static void onOptionsChange(Control* sender, void* userData);
    static void onOptionsCancel(Control* sender, void* userData);
    static void onOptionsOkay(Control* sender, void* userData);
    static void onPreviewClose(Control* sender, void* userData);

    // Raised when a new texture has been stored.
    ControlCallback mCallback;

private:
    // The options into the texture: a new sampler, or a reload when the
    // colour space or the presence of mip levels changes.
    void applyOptions();
    void showThumbnail(const SmartReference<TextureResource>& texture);

    SmartReference<TextureResource>* mReference = nullptr;
    SmartReference<ImageBox> mThumbnail;
    SmartReference<Text> mNameText;
    SmartReference<Button> mButtons[BUTTON_COUNT];
    SmartReference<TextureResource> mEmptyImage;
    cpr::TextureDesc mDesc;
    uint32_t mFlags = 0;
};

} // namespace vesk
