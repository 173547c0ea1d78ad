/*
 * Builds and runs the texture slot control and its two shared windows. A box bound by trackValue
 * writes textures into its owner's reference through setTexture, which refreshes the thumbnail,
 * name and buttons and raises mCallback on a change. Loads from a drop, the file panel or Clear go
 * through the path overload, using the box's saved description and flags. The options window edits
 * the single static Options record and applies each change at once to the box in sOptionsBox;
 * Cancel rebuilds the record from the box's saved state and applies it again, while OK makes the
 * result the new saved state. The preview window keeps a pointer to the box's reference and
 * rechecks it every frame, and neither window's button does anything until the window has been
 * allocated.
 */
#include "corvane/gui/TextureBox.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "corvane/gui/CheckBox.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Slider.h"
#include "corvane/gui/TextBox.h"
#include "corvane/platform/core/FileType.h"
#include "corvane/platform/core/Log.h"
#include "corvane/platform/services/FileSystem.h"
#include "corvane/platform/services/WindowSystem.h"

namespace vesk {

namespace {

// Where the box's parts lie, in points from its bottom-left corner.
constexpr float sBoxWidth = 165.0f;
constexpr float sBoxHeight = 36.0f;
constexpr float sTextX = 38.0f;
constexpr float sButtonHeight = 18.0f;

// The four icon buttons along the bottom edge, after "Options".
struct IconButton {
    const char* icon;
    // Left edge in box points; the right edge is x0 plus sIconButtonWidth, so the first button
    // spans 89 to 109.
    float x0;
    ControlCallback::Handler handler;
};
// The order matches ButtonIndex from BUTTON_PREVIEW on, since trackValue fills mButtons in this
// order.
const IconButton sIconButtons[] = {
    {"textureboxpreview.tga", 89.0f, TextureBox::onPreview},
    {"textureboxedit.tga", 108.0f, TextureBox::onEdit},
    {"textureboxreload.tga", 127.0f, TextureBox::onReload},
    {"textureboxclear.tga", 146.0f, TextureBox::onClear},
};
constexpr float sIconButtonWidth = 20.0f;

// The options the options window edits, as one byte each.
struct Options {
    bool useFiltering = true;
    // Carried from the texture, not edited.
    bool mipFiltering = true;
    bool useMipmaps = false;
    // The value the Wrapping list box tracks, which applied writes unchanged into every wrap axis;
    // set reads back only the first axis.
    uint8_t wrapping = cpr::WRAP_REPEAT;
    // 1x, 2x, 4x, 8x, 16x.
    uint8_t anisotropyIndex = 0;
    bool sRGB = false;

    // Anisotropy becomes the index of its power of two, rounded down: 8 gives log2 = 3 and so
    // "8x", 12 gives floor(3.58) = 3 as well, and 0 or 1 give 0.
    void set(const cpr::TextureDesc& desc, uint32_t flags)
    {
        useFiltering = desc.sampler.magnifyFilter == cpr::FILTER_LINEAR;
        mipFiltering = desc.sampler.mipFilter == cpr::FILTER_LINEAR;
        useMipmaps = (flags & TextureResource::FLAG_MAKE_MIPS) != 0;
        wrapping = desc.sampler.wrap[0];
        anisotropyIndex = desc.sampler.anisotropy > 1 ? uint8_t(std::floor(std::log2(desc.sampler.anisotropy))) : 0;
        sRGB = desc.sRGB != 0;
    }

    // The description with these options in place.
    cpr::TextureDesc applied(cpr::TextureDesc desc) const
    {
        desc.sampler.magnifyFilter = useFiltering ? cpr::FILTER_LINEAR : cpr::FILTER_POINT;
        desc.sampler.mipFilter = mipFiltering ? cpr::FILTER_LINEAR : cpr::FILTER_POINT;
        for (uint8_t& wrap : desc.sampler.wrap)
            wrap = wrapping;
        // Back to a power of two: index 3 gives 1 << 3 = 8.
        desc.sampler.anisotropy = uint8_t(1u << anisotropyIndex);
        desc.sRGB = sRGB;
        return desc;
    }

    uint32_t appliedFlags(uint32_t flags) const
    {
        // Only the mip-making flag changes; every other flag passes through.
        return useMipmaps ? flags | TextureResource::FLAG_MAKE_MIPS : flags & ~uint32_t(TextureResource::FLAG_MAKE_MIPS);
    }
};

// The texture's sampler with another level-of-detail bias.
void setMipBias(TextureResource& texture, float bias)
{
    cpr::SamplerDesc sampler = texture.getTexture().getDesc().sampler;
    // The preview calls this every frame, so an unchanged bias returns before a new sampler is
    // built.
    if (sampler.lodBias == bias)
        return;
    sampler.lodBias = bias;
    texture.getTexture().createSampler(sampler);
}

// A 32 x 32 opaque checkerboard of one-texel squares, point filtered, for
// seeing through transparent texels.
SmartReference<TextureResource> makeCheckerboard()
{
    constexpr int size = 32;
    cpr::TextureDesc desc;
    desc.width = desc.height = size;
    desc.sampler.minifyFilter = desc.sampler.magnifyFilter = desc.sampler.mipFilter = cpr::FILTER_POINT;
    // Every texel starts at 255 and the loop overwrites only the three colour bytes, so alpha
    // stays opaque.
    std::vector<uint8_t> texels(size * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // An odd x + y gives 200 and an even one 100: texel (0,0) is 100, and its neighbours
            // (1,0) and (0,1) are 200.
            const uint8_t grey = (x + y) % 2 ? 200 : 100;
            for (int c = 0; c < 3; ++c)
                texels[(y * size + x) * 4 + c] = grey;
        }
    }
    // Created without an image, then filled with the texels directly; a null result is returned as
    // it is.
    SmartReference<TextureResource> board = TextureResource::create(desc, SmartReference<Image>(), 0);
    if (board)
        board->getTexture().create(desc, texels.data());
    return board;
}

// An image box over the rectangle that shows its whole image.
SmartReference<ImageBox> makeImageBox(const GUIRect& bounds)
{
    SmartReference<ImageBox> box = new ImageBox(false);
    box->setBounds(bounds);
    // Texture coordinates spanning 0 to 1 make the image fill the box once, whatever its size.
    box->getBounds().setTexCoord(0.0f, 0.0f, 1.0f, 1.0f);
    return box;
}

SmartReference<Button> makeButton(const char* label, ControlCallback::Handler handler, void* userData)
{
    SmartReference<Button> button = new Button(label);
    button->mCallback.handler = handler;
    button->mCallback.userData = userData;
    return button;
}

SmartReference<CheckBox> makeCheckBox(const char* label, bool& value, ControlCallback::Handler handler)
{
    SmartReference<CheckBox> box = new CheckBox(label);
    // The box reads and writes the caller's bool from now on, so that variable must outlive it.
    box->trackValue(value);
    box->mCallback.handler = handler;
    box->autoSize();
    return box;
}

// Under a title bar the rows of the two windows need a little more than
// their given heights: a window grows to hold them all.
void growToFit(AutoWindow& window)
{
    float width = 0.0f, height = 0.0f;
    bool stretchWidth = false, stretchHeight = false;
    // Only the height is compared: a window tall enough keeps its bounds even if the desired width
    // differs, while one too short takes both desired sizes.
    window.getDesiredSize(width, height, stretchWidth, stretchHeight);
    if (height > window.getBounds().getHeight())
        window.setBounds(GUIRect(0, 0, width, height));
}

// A list box of the options window, bound to its option.
SmartReference<ListBox> makeListBox(const char* label, std::initializer_list<const char*> items, uint8_t& value)
{
    SmartReference<ListBox> box = new ListBox(label);
    for (const char* item : items)
        box->addItem(item);
    box->trackValue(value);
    // Every list box built here belongs to the options window, so each change applies to the box
    // being edited.
    box->mCallback.handler = TextureBox::onOptionsChange;
    box->autoSize();
    return box;
}

// The preview window: the texture large over a checkerboard, with channel
// switches and a mip bias that it applies to the texture for everyone
// while it shows it. It follows the box's reference each frame and holds
// its own count on the texture it shows, so letting go never reads the
// box's reference.
class TextureBoxPreview : public AutoWindow
{
public:
    TextureBoxPreview();

    void animateSelf() override;

    // Shows the box's texture and follows its reference.
    void show(TextureBox& box, SmartReference<TextureResource>& reference);
    // The texture's bias back to 0, and hidden.
    void close();

    // Set by show and cleared by close; the box's destructor compares itself against it.
    TextureBox* mBox = nullptr;

private:
    // The texture shown from now on; the one before gets its bias back.
    void showTexture(const SmartReference<TextureResource>& texture);

    // Red, green and blue on, alpha off: the image draws without blending until the alpha switch
    // is turned on.
    bool mChannels[4] = {true, true, true, false};
    float mMipBias = 0.0f;
    SmartReference<ImageBox> mImage;
    // The box's own reference, followed each frame; null while the window is closed.
    SmartReference<TextureResource>* mTexture = nullptr;
    // Holds its own count, so the texture whose bias was changed can still be reset after the
    // box's reference has moved on.
    SmartReference<TextureResource> mShown;
};

SmartReference<AutoWindow> sOptionsWindow;
SmartReference<TextureBoxPreview> sPreviewWindow;
// The box each window shows, or null.
TextureBox* sOptionsBox = nullptr;
// One record for the single options window, filled from a box's description when the window opens.
Options sOptions;

constexpr const char* sChannelLabels[4] = {"Red ", "Green ", "Blue ", "Alpha "};

TextureBoxPreview::TextureBoxPreview() : AutoWindow("Texture Preview")
{
    // The slider and the text box share mMipBias, so either one edits the bias that animateSelf
    // pushes into the texture.
    SmartReference<Slider> bias = new Slider("Mip Bias Preview");
    bias->setRange(0.0f, 9.0f);
    bias->trackValue(mMipBias);
    bias->autoSize();
    addElement(bias);
    SmartReference<TextBox> biasEntry = new TextBox(nullptr);
    biasEntry->trackValue(mMipBias);
    biasEntry->autoSize();
    addElement(biasEntry);
    addStretchSpace();
    addElement(nullptr);
    for (int i = 0; i < 4; ++i)
        addElement(makeCheckBox(sChannelLabels[i], mChannels[i], nullptr));
    addStretchSpace();
    SmartReference<Button> done = makeButton("Done", TextureBox::onPreviewClose, nullptr);
    done->autoSize();
    addElement(done);
    addElement(nullptr);
    // A plain holder keeps the 512-point square in the layout whatever the
    // checkerboard's own size.
    SmartReference<Control> holder = new Control;
    holder->setBounds(GUIRect(0, 0, 512, 512));
    SmartReference<ImageBox> checker = makeImageBox(GUIRect(0, 0, 512, 512));
    // The checkerboard lies under the texture, so transparent texels let it show through once
    // alpha blending is on.
    checker->setImage(makeCheckerboard());
    checker->setDrawFrame(false);
    mImage = makeImageBox(GUIRect(0, 0, 512, 512));
    mImage->setDrawFrame(false);
    mImage->setPickable(false);
    checker->add(mImage);
    holder->add(checker);
    addElement(holder);
    setBounds(GUIRect(0, 0, 524, 568));
    growToFit(*this);
    // Built hidden; show reveals it.
    setHidden(true);
}

void TextureBoxPreview::animateSelf()
{
    AutoWindow::animateSelf();
    // Nothing to follow while closed.
    if (!mTexture)
        return;
    // The owner's reference may now hold another texture; switching to it restores the old
    // texture's bias first.
    if (mShown != *mTexture)
        showTexture(*mTexture);
    if (mShown)
        setMipBias(*mShown, mMipBias);
    // Each channel that is switched off gets colour 0 and each that is on gets 1; alpha stays 1.
    mImage->getBounds().setColor(mChannels[0] ? 1.0f : 0.0f, mChannels[1] ? 1.0f : 0.0f, mChannels[2] ? 1.0f : 0.0f,
                                 1.0f);
    mImage->setAlphaBlend(mChannels[3]);
}

void TextureBoxPreview::show(TextureBox& box, SmartReference<TextureResource>& reference)
{
    // Closing first restores the bias of whatever was shown before, possibly for another box, and
    // puts the slider back to 0.
    close();
    mBox = &box;
    setHidden(false);
    std::string title = "Preview: ";
    title += box.getText();
    setText(title.c_str());
    // A pointer to the reference rather than its value, so animateSelf sees later changes.
    mTexture = &reference;
    showTexture(reference);
}

void TextureBoxPreview::close()
{
    // An empty reference drops the window's count and sets the old texture's bias back to 0.
    showTexture(SmartReference<TextureResource>());
    mMipBias = 0.0f;
    mTexture = nullptr;
    mBox = nullptr;
    setHidden(true);
}

void TextureBoxPreview::showTexture(const SmartReference<TextureResource>& texture)
{
    // The bias is shared by every user of the texture, so the previous texture gets 0 before it is
    // let go.
    if (mShown)
        setMipBias(*mShown, 0.0f);
    mShown = texture;
    mImage->setImage(texture);
}

SmartReference<AutoWindow> buildOptionsWindow()
{
    // Every control is bound to a field of sOptions, and every change handler applies at once to
    // sOptionsBox.
    SmartReference<AutoWindow> window = new AutoWindow("Texture Options");
    window->addElement(makeCheckBox("sRGB Color Space", sOptions.sRGB, TextureBox::onOptionsChange));
    window->addElement(nullptr);
    window->addElement(makeCheckBox("Use Filtering", sOptions.useFiltering, TextureBox::onOptionsChange));
    window->addElement(nullptr);
    window->addElement(makeCheckBox("Use Mipmaps", sOptions.useMipmaps, TextureBox::onOptionsChange));
    window->addElement(nullptr);
    window->addElement(makeListBox("Anisotropic Filtering", {"1x", "2x", "4x", "8x", "16x"}, sOptions.anisotropyIndex));
    window->addElement(nullptr);
    window->addElement(makeListBox("Wrapping", {"Clamp", "Repeat", "Mirror"}, sOptions.wrapping));
    window->addElement(nullptr);
    window->addStretchSpace();
    for (SmartReference<Button> button : {makeButton("Cancel", TextureBox::onOptionsCancel, nullptr),
                                          makeButton("OK", TextureBox::onOptionsOkay, nullptr)}) {
        button->autoSize();
        window->addElement(button);
    }
    // Starting bounds; growToFit raises the height if the rows need more room under the title bar.
    window->setBounds(GUIRect(0, 0, 164, 152));
    growToFit(*window);
    window->setHidden(true);
    return window;
}

void closeOptions()
{
    if (sOptionsWindow)
        sOptionsWindow->setHidden(true);
    // With sOptionsBox null, onOptionsChange, Cancel and OK no longer touch any box.
    sOptionsBox = nullptr;
}

} // namespace

TextureBox::TextureBox(const char* label)
{
    setText(label);
}

TextureBox::~TextureBox()
{
    // The windows hold a raw pointer to their box, so a box that goes away must close them first.
    if (sOptionsBox == this)
        closeOptions();
    if (sPreviewWindow && sPreviewWindow->mBox == this)
        sPreviewWindow->close();
}

bool TextureBox::dropFile(const char* path, float, float)
{
    // An unbound box refuses every drop, as it does any file that is not an image type.
    if (!mReference || !FileType::fileIsOfType(path, FileType::IMAGE_ALL))
        return false;
    setTexture(path);
    return true;
}

void TextureBox::trackValue(SmartReference<TextureResource>& reference, const cpr::TextureDesc& desc, uint32_t flags)
{
    mReference = &reference;
    mDesc = desc;
    mFlags = flags;
    // Shown in the thumbnail whenever the slot is empty.
    mEmptyImage = GUIDraw::createTexture("textureboxempty.tga", GUIDraw::defaultTextureDesc());
    setBounds(GUIRect(0, 0, sBoxWidth, sBoxHeight));

    mThumbnail = makeImageBox(GUIRect(0, 0, sBoxHeight, sBoxHeight));
    mThumbnail->setDragSamples(false);
    // Clicking the thumbnail opens a file panel for this box.
    mThumbnail->mCallback = {onOpen, this};
    add(mThumbnail);
    // 3D and cube textures get a tag over the thumbnail; 2D textures get none.
    if (desc.type != cpr::TEXTURE_2D) {
        SmartReference<Text> tag = new Text(desc.type == cpr::TEXTURE_3D ? "3D" : "Cube");
        tag->autoSize();
        tag->getBounds().centerInParent(mThumbnail->getBounds());
        tag->getBounds().setWidth(-1.0f);
        tag->getFont().setColor(0.0f, 0.0f, 0.0f, 0.7f);
        mThumbnail->add(tag);
    }

    std::string labelText = mText + ": ";
    SmartReference<Text> label = new Text(labelText.c_str());
    label->setBounds(GUIRect(sTextX, sBoxHeight, sTextX, sBoxHeight));
    add(label);
    // The name starts where the label's text ends: a label "Diffuse: " that is 50 points wide puts
    // it at x = 38 + 50 = 88.
    const float nameX = sTextX + label->getFont().getStringWidth(labelText.c_str(), Font::sNoLimit);
    mNameText = new Text("");
    mNameText->setBounds(GUIRect(nameX, sBoxHeight, nameX, sBoxHeight));
    mNameText->getFont().setAlpha(0.7f);
    add(mNameText);

    mButtons[BUTTON_OPTIONS] = makeButton("Options", onOptions, this);
    mButtons[BUTTON_OPTIONS]->setBounds(GUIRect(sTextX, 0.0f, 90.0f, sButtonHeight));
    // The four icon buttons fill the slots from BUTTON_PREVIEW to BUTTON_CLEAR in the order of
    // sIconButtons.
    int index = BUTTON_PREVIEW;
    for (const IconButton& icon : sIconButtons) {
        SmartReference<Button> button = makeButton(nullptr, icon.handler, this);
        button->setIcon(GUIDraw::createTexture(icon.icon, GUIDraw::defaultTextureDesc()));
        button->setBounds(GUIRect(icon.x0, 0.0f, icon.x0 + sIconButtonWidth, sButtonHeight));
        mButtons[index++] = button;
    }
    for (const SmartReference<Button>& button : mButtons)
        add(button);
    // The copy equals the reference, so stored is false and binding shows the owner's texture
    // without raising mCallback.
    setTexture(SmartReference<TextureResource>(*mReference));
}

void TextureBox::setTexture(SmartReference<TextureResource> texture)
{
    if (!mReference)
        return;
    // Only a different texture is written and announced; setting the same one again refreshes the
    // display alone.
    const bool stored = texture != *mReference;
    if (stored)
        *mReference = texture;
    showThumbnail(texture);
    for (const SmartReference<Button>& button : mButtons)
        button->setEnabled(bool(texture));
    if (!texture) {
        mNameText->setText("none");
        return;
    }
    const bool generated = (texture->getFlags() & TextureResource::FLAG_GENERATED) != 0;
    mNameText->setText(generated ? "(Substance)" : FileSystem::removeDirectory(texture->getPath().c_str()).c_str());
    // The box adopts the texture's description and flags, so the next file loads with them and the
    // options window starts from them.
    mDesc = texture->getTexture().getDesc();
    mFlags = texture->getFlags();
    if (stored)
        mCallback.raise(this);
}

void TextureBox::setTexture(const char* path)
{
    if (!mReference)
        return;
    // The busy cursor covers the load and is popped on every path below.
    WindowSystem::pushMouseCursor(WindowSystem::MOUSE_CURSOR_BUSY);
    SmartReference<TextureResource> loaded;
    if (path)
        loaded = TextureResource::create(path, mDesc, mFlags & ~uint32_t(TextureResource::FLAG_GENERATED));
    // A texture of another type leaves the slot as it was; a failed load, or a null path, falls to
    // the else branch and clears the slot.
    if (loaded && loaded->getTexture().getDesc().type != mDesc.type) {
        Log::info("cannot use image %s in TextureBox (wrong type)", path);
        Log::beepAlert();
    } else {
        *mReference = nullptr;
        showThumbnail(nullptr);
        setTexture(loaded);
    }
    WindowSystem::popMouseCursor();
}

SmartReference<TextureResource> TextureBox::getTexture() const
{
    return mReference ? *mReference : SmartReference<TextureResource>();
}

void TextureBox::showThumbnail(const SmartReference<TextureResource>& texture)
{
    // Null shows the empty-slot image instead.
    mThumbnail->setImage(texture ? texture : mEmptyImage);
}

void TextureBox::applyOptions()
{
    SmartReference<TextureResource> texture = getTexture();
    if (!texture)
        return;
    // Built from the box's saved mDesc rather than the texture's current description, so Cancel
    // can return to the saved state by applying again.
    const cpr::TextureDesc desc = sOptions.applied(mDesc);
    const cpr::TextureDesc& current = texture->getTexture().getDesc();
    const bool hasMips = current.mipLevels > 1;
    // Colour space and mip levels are fixed at load, so changing either one reloads; filtering,
    // wrapping and anisotropy need only a new sampler.
    if (bool(desc.sRGB) != bool(current.sRGB) || hasMips != sOptions.useMipmaps)
        texture->reload(desc, sOptions.appliedFlags(mFlags));
    else
        texture->getTexture().createSampler(desc.sampler);
}

SmartReference<AutoWindow> TextureBox::allocOptionsWindow()
{
    // Built once; later calls return the same window.
    if (!sOptionsWindow)
        sOptionsWindow = buildOptionsWindow();
    return sOptionsWindow;
}

SmartReference<AutoWindow> TextureBox::allocPreviewWindow()
{
    if (!sPreviewWindow)
        sPreviewWindow = new TextureBoxPreview;
    return SmartReference<AutoWindow>(sPreviewWindow.get());
}

void TextureBox::freeWindows()
{
    // Closing first restores the previewed texture's bias and clears both windows' box pointers
    // before the windows are let go.
    closeOptions();
    if (sPreviewWindow)
        sPreviewWindow->close();
    sOptionsWindow = nullptr;
    sPreviewWindow = nullptr;
}

void TextureBox::onOpen(Control*, void* userData)
{
    TextureBox& box = *static_cast<TextureBox*>(userData);
    // 2D slots accept any image type; 3D and cube slots accept only DDS files.
    const FileType::TypeList types =
        box.mDesc.type == cpr::TEXTURE_2D ? FileType::IMAGE_ALL : FileType::TypeList(FileType::TYPE_DDS);
    std::vector<std::string> paths;
    // A cancelled panel or an empty choice leaves the slot unchanged; of several paths only the
    // first is used.
    if (FileSystem::fileOpen(paths, types, false) && !paths.empty())
        box.setTexture(paths[0].c_str());
}

void TextureBox::onOptions(Control*, void* userData)
{
    TextureBox& box = *static_cast<TextureBox*>(userData);
    SmartReference<TextureResource> texture = box.getTexture();
    // Does nothing until allocOptionsWindow has run, or when the texture is generated.
    if (!sOptionsWindow || (texture && (texture->getFlags() & TextureResource::FLAG_GENERATED)))
        return;
    sOptionsBox = &box;
    sOptionsWindow->setHidden(false);
    sOptionsWindow->setText(box.mNameText->getText());
    // Left edge at the thumbnail's, middle level with its middle.
    const GUIRect& thumbnail = box.mThumbnail->getBounds();
    float x = thumbnail.getX0();
    float y = thumbnail.getCenterY();
    box.makeWorldSpace(x, y);
    sOptionsWindow->makeParentSpace(x, y);
    // Floored to a whole point: a window 152 high, with the thumbnail's middle at y = 100, gets
    // its bottom edge at floor(100 - 76) = 24.
    sOptionsWindow->getBounds().shiftTo(x, std::floor(y - 0.5f * sOptionsWindow->getBounds().getHeight()));
    // The record starts from the box's saved state, which Cancel returns to.
    sOptions.set(box.mDesc, box.mFlags);
}

void TextureBox::onPreview(Control*, void* userData)
{
    TextureBox& box = *static_cast<TextureBox*>(userData);
    if (sPreviewWindow && box.mReference)
        sPreviewWindow->show(box, *box.mReference);
}

void TextureBox::onEdit(Control*, void* userData)
{
    SmartReference<TextureResource> texture = static_cast<TextureBox*>(userData)->getTexture();
    // Only a texture with a file path can be opened in the desktop's program.
    if (texture && !texture->getPath().empty())
        FileSystem::launchFile(texture->getPath().c_str());
}

void TextureBox::onReload(Control*, void* userData)
{
    TextureBox& box = *static_cast<TextureBox*>(userData);
    SmartReference<TextureResource> texture = box.getTexture();
    if (!texture)
        return;
    texture->reload();
    // A file that reloads as another type no longer fits the slot, so the slot is cleared.
    if (texture->getTexture().getDesc().type != box.mDesc.type)
        box.setTexture(SmartReference<TextureResource>());
}

void TextureBox::onClear(Control*, void* userData)
{
    // The cast selects the path overload, whose null path clears the slot.
    static_cast<TextureBox*>(userData)->setTexture(static_cast<const char*>(nullptr));
}

void TextureBox::onOptionsChange(Control*, void*)
{
    if (sOptionsBox)
        sOptionsBox->applyOptions();
}

void TextureBox::onOptionsCancel(Control*, void*)
{
    // With no texture there is nothing to restore, because applyOptions returned early on every
    // change.
    if (sOptionsBox && sOptionsBox->getTexture()) {
        sOptions.set(sOptionsBox->mDesc, sOptionsBox->mFlags);
        sOptionsBox->applyOptions();
    }
    closeOptions();
}

void TextureBox::onOptionsOkay(Control*, void*)
{
    if (sOptionsBox) {
        TextureBox& box = *sOptionsBox;
        SmartReference<TextureResource> texture = box.getTexture();
        if (texture) {
            // The texture already holds the applied options, so its state becomes the new
            // baseline.
            box.mDesc = texture->getTexture().getDesc();
            box.mFlags = texture->getFlags();
        } else {
            // With no texture to read back, the options go straight into the description and flags
            // that the next file loads with.
            box.mDesc = sOptions.applied(box.mDesc);
            box.mFlags = sOptions.appliedFlags(box.mFlags);
        }
    }
    closeOptions();
}

void TextureBox::onPreviewClose(Control*, void*)
{
    if (sPreviewWindow)
        sPreviewWindow->close();
}

} // namespace vesk
