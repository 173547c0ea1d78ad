/*
 * Exercises TextureBox, a control bound to a texture reference, through its shared options and
 * preview windows. The fixture builds a root holding both windows and one 2D box bound to
 * mTexture, counts the box's callback, and makes that root the GUI root. Tests drive the box with
 * real driver events (strokes, drops, frames) or by raising button callbacks and calling the
 * static window handlers directly. External programs such as the file panel and the desktop opener
 * are replaced by FakePrograms recorders, and the log is read through LogRecorder.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "corvane/gui/CheckBox.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/ListBox.h"
#include "corvane/gui/Slider.h"
#include "corvane/gui/TextureBox.h"
#include "support/CallbackCounter.h"
#include "support/ControlSearch.h"
#include "support/FakePrograms.h"
#include "support/GUIFrameTest.h"
#include "support/GUITest.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

using corvane_test::CallbackCounter;
using corvane_test::FakePrograms;
using corvane_test::findByLabel;
using corvane_test::LogRecorder;
using corvane_test::TempFolder;
using vesk::AutoWindow;
using vesk::Control;
using vesk::GUIRect;
using vesk::SmartReference;
using vesk::TextureBox;
using vesk::TextureResource;

namespace {

using corvane_test::LEFT;

// A 4 x 4 TGA picture in the folder.
std::string writePicture(const TempFolder& folder, const std::string& name)
{
    // Four bytes per texel for a 4 x 4 picture, all set to 180; the content only has to make a
    // loadable picture.
    std::vector<uint8_t> texels(4 * 4 * 4, 180);
    const std::string path = folder.file(name);
    corvane_test::writeTGA(path, 4, 4, texels.data());
    return path;
}

} // namespace

// A root with one 2D texture box bound to mTexture, and the two windows.
class TextureBoxTest : public corvane_test::GUIFrameTest
{
protected:
    void SetUp() override
    {
        corvane_test::GUIFrameTest::SetUp();
        mRoot = new Control;
        mRoot->setBounds(GUIRect(0, 0, 500, 400));
        // A later test checks that a second alloc call returns these same windows, so the fixture
        // and the boxes share them; adding them to the root lets them be shown inside it.
        mOptions = TextureBox::allocOptionsWindow();
        mPreview = TextureBox::allocPreviewWindow();
        mRoot->add(mOptions);
        mRoot->add(mPreview);
        // The box sits at (10, 10), so strokes at (20, 20) and drops at its corner plus 10 land on
        // it.
        mBox = addBox("Albedo", mTexture, cpr::TEXTURE_2D, 10, 10);
        // The counter records each raise of the box's callback and its sender, which is how the
        // tests tell whether a load reported a change.
        counter.listen(mBox->mCallback);
        vesk::GUI::setRoot(mRoot);
    }

    // The reference is bound by reference, so a load stores the new texture straight into the
    // caller's variable, which must outlive the box. Only the type and sRGB are set in the
    // description; the flags go to trackValue beside it.
    SmartReference<TextureBox> addBox(const char* label, SmartReference<TextureResource>& reference, uint8_t type,
                                      float x, float y, bool sRGB = false, uint32_t flags = 0)
    {
        SmartReference<TextureBox> box = new TextureBox(label);
        cpr::TextureDesc desc;
        desc.type = type;
        desc.sRGB = sRGB;
        box->trackValue(reference, desc, flags);
        box->getBounds().shiftTo(x, y);
        mRoot->add(box);
        return box;
    }

    // The button's callback is raised with the button as sender, the same path a click takes,
    // without needing the button's screen position.
    void press(TextureBox& box, TextureBox::ButtonIndex index)
    {
        vesk::Button& button = *box.getButton(index);
        button.mCallback.raise(&button);
    }

    // A file loaded into the box through a drop on it.
    void dropInto(TextureBox& box, const std::string& path)
    {
        // A drop 10 pixels inside the box's corner hits it, and the frame after it lets the driver
        // hand the drop to the control.
        mDriver.drop(path.c_str(), int(box.getBounds().getX0() + 10), int(box.getBounds().getY0() + 10));
        mDriver.frame();
    }

    // Declared first, the folder is destroyed last, after the texture and controls that may still
    // hold its files.
    TempFolder mFolder;
    SmartReference<TextureResource> mTexture;
    SmartReference<Control> mRoot;
    SmartReference<AutoWindow> mOptions;
    SmartReference<AutoWindow> mPreview;
    SmartReference<TextureBox> mBox;
    CallbackCounter counter;
};

TEST_F(TextureBoxTest, TheWindowsAreBuiltOnceAndHidden)
{
    // Allocating again returns the window already built, not a new one.
    EXPECT_EQ(TextureBox::allocOptionsWindow().get(), mOptions.get());
    EXPECT_EQ(TextureBox::allocPreviewWindow().get(), mPreview.get());
    EXPECT_TRUE(mOptions->getHidden());
    EXPECT_TRUE(mPreview->getHidden());
    EXPECT_STREQ(mOptions->getText(), "Texture Options");
    EXPECT_STREQ(mPreview->getText(), "Texture Preview");
}

TEST_F(TextureBoxTest, AnEmptyBoxShowsNoneWithItsButtonsDisabled)
{
    // An empty box takes its default size of 165 by 36.
    EXPECT_EQ(mBox->getBounds().getWidth(), 165);
    EXPECT_EQ(mBox->getBounds().getHeight(), 36);
    EXPECT_STREQ(mBox->getNameText()->getText(), "none");
    for (int i = 0; i < TextureBox::BUTTON_COUNT; ++i)
        EXPECT_FALSE(mBox->getButton(TextureBox::ButtonIndex(i))->getEnabled()) << i;
    // The thumbnail still has an image while no texture is bound.
    EXPECT_TRUE(mBox->getThumbnail()->getImage());
    EXPECT_EQ(counter.count, 0);
}

// The thumbnail opens the file panel; the chosen file loads with the box's
// description and flags.
TEST_F(TextureBoxTest, AFileChosenInThePanelLoadsOnce)
{
    const std::string path = writePicture(mFolder, "bricks.tga");
    FakePrograms programs;
    // The recorder stands in for the file panel: it exits with 0 and prints the path and a
    // newline, which the box takes as the chosen file.
    programs.addRecorder("zenity", 0, path + "\n");
    // A left stroke at (20, 20) falls on the thumbnail, which opens the panel.
    mDriver.stroke(LEFT, {{20, 20}});
    ASSERT_TRUE(mTexture);
    EXPECT_EQ(mTexture->getPath(), path);
    EXPECT_STREQ(mBox->getNameText()->getText(), "bricks.tga");
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.sender, mBox.get());
    EXPECT_EQ(mBox->getThumbnail()->getImage().get(), mTexture.get());
    for (int i = 0; i < TextureBox::BUTTON_COUNT; ++i)
        EXPECT_TRUE(mBox->getButton(TextureBox::ButtonIndex(i))->getEnabled()) << i;
    const std::vector<std::string> arguments = programs.arguments("zenity");
    ASSERT_FALSE(arguments.empty());
    // The last panel argument carries the file filter, which for a 2D box includes a
    // case-insensitive pattern for PNG.
    EXPECT_NE(arguments.back().find("[pP][nN][gG]"), std::string::npos);

    // Another box loads with its own description and flags.
    SmartReference<TextureResource> mipmapped;
    // This box asks for sRGB and FLAG_MAKE_MIPS, so its texture must differ from mTexture in both.
    SmartReference<TextureBox> other = addBox("Gloss", mipmapped, cpr::TEXTURE_2D, 10, 100, true,
                                              TextureResource::FLAG_MAKE_MIPS);
    programs.addRecorder("zenity", 0, writePicture(mFolder, "gloss.tga") + "\n");
    other->getThumbnail()->mCallback.raise(other->getThumbnail());
    ASSERT_TRUE(mipmapped);
    EXPECT_TRUE(mipmapped->getTexture().getDesc().sRGB);
    EXPECT_GT(mipmapped->getTexture().getDesc().mipLevels, 1);
    // The first box's texture keeps its own description: linear colour and a single mip level.
    EXPECT_FALSE(mTexture->getTexture().getDesc().sRGB);
    EXPECT_EQ(mTexture->getTexture().getDesc().mipLevels, 1);

    // Cleared: empty, "none", buttons off, no event.
    press(*mBox, TextureBox::BUTTON_CLEAR);
    EXPECT_FALSE(mTexture);
    EXPECT_STREQ(mBox->getNameText()->getText(), "none");
    for (int i = 0; i < TextureBox::BUTTON_COUNT; ++i)
        EXPECT_FALSE(mBox->getButton(TextureBox::ButtonIndex(i))->getEnabled()) << i;
    EXPECT_EQ(counter.count, 1);
}

TEST_F(TextureBoxTest, ADroppedPictureLoadsAndOtherFilesAreRefused)
{
    const std::string notes = mFolder.file("notes.txt");
    corvane_test::writeWholeFile(notes, "not a picture");
    // A file that is not a picture is refused by dropFile and the reference stays empty.
    EXPECT_FALSE(mBox->dropFile(notes.c_str(), 20, 20));
    EXPECT_FALSE(mTexture);
    dropInto(*mBox, writePicture(mFolder, "wood.tga"));
    ASSERT_TRUE(mTexture);
    EXPECT_STREQ(mBox->getNameText()->getText(), "wood.tga");
    EXPECT_EQ(counter.count, 1);
}

// A cube box offers only DDS files and refuses a 2D picture, keeping its
// own texture.
TEST_F(TextureBoxTest, ACubeBoxRefusesA2DPictureAndKeepsItsTexture)
{
    cpr::TextureDesc cubeDesc;
    cubeDesc.type = cpr::TEXTURE_CUBE;
    cubeDesc.width = cubeDesc.height = 4;
    // A cube texture made from a description and no image, so the box starts bound to a texture of
    // its own type.
    SmartReference<TextureResource> cube = TextureResource::create(cubeDesc, SmartReference<vesk::Image>(), 0);
    ASSERT_TRUE(cube);
    SmartReference<TextureResource> reference = cube;
    SmartReference<TextureBox> box = addBox("Sky", reference, cpr::TEXTURE_CUBE, 10, 100);
    CallbackCounter cubeCounter;
    cubeCounter.listen(box->mCallback);
    // A cube box labels its thumbnail "Cube".
    ASSERT_TRUE(findByLabel<vesk::Text>(*box->getThumbnail(), "Cube"));

    const std::string path = writePicture(mFolder, "flat.tga");
    LogRecorder log;
    FakePrograms programs;
    programs.addRecorder("zenity", 0, path + "\n");
    box->getThumbnail()->mCallback.raise(box->getThumbnail());
    const std::vector<std::string> arguments = programs.arguments("zenity");
    ASSERT_FALSE(arguments.empty());
    // For a cube box the panel's filter offers DDS and not PNG.
    EXPECT_NE(arguments.back().find("[dD][dD][sS]"), std::string::npos);
    EXPECT_EQ(arguments.back().find("[pP][nN][gG]"), std::string::npos);
    // A 2D picture chosen for a cube box is logged as the wrong type and not stored.
    EXPECT_TRUE(log.contains("cannot use image " + path + " in TextureBox (wrong type)"));
    // The reference still holds the original cube, and no callback was raised.
    EXPECT_EQ(reference.get(), cube.get());
    EXPECT_EQ(cubeCounter.count, 0);
}

// Sampler-only changes replace the sampler; mip levels and the colour space
// reload the texture. Cancel restores, OK keeps and makes them the box's.
TEST_F(TextureBoxTest, OptionsChangeTheSamplerOrReloadAndCancelRestores)
{
    const std::string path = writePicture(mFolder, "stone.tga");
    dropInto(*mBox, path);
    ASSERT_TRUE(mTexture);
    press(*mBox, TextureBox::BUTTON_OPTIONS);
    EXPECT_FALSE(mOptions->getHidden());
    EXPECT_STREQ(mOptions->getText(), "stone.tga");
    vesk::CheckBox* filtering = findByLabel<vesk::CheckBox>(*mOptions, "Use Filtering");
    vesk::CheckBox* mipmaps = findByLabel<vesk::CheckBox>(*mOptions, "Use Mipmaps");
    ASSERT_TRUE(filtering && mipmaps);
    // Filtering starts linear, so turning it off below must switch the magnify filter to point.
    ASSERT_EQ(mTexture->getTexture().getDesc().sampler.magnifyFilter, cpr::FILTER_LINEAR);

    // A reload reads the file again, which the image loader logs.
    const std::string reread = "opening image " + path;
    LogRecorder log;
    // Clicking the check box toggles it; the sampler changes at once and the file is not read
    // again.
    filtering->mouseDown(Control::MOUSE_BUTTON_LEFT, 0, 0);
    EXPECT_EQ(mTexture->getTexture().getDesc().sampler.magnifyFilter, cpr::FILTER_POINT);
    EXPECT_FALSE(log.contains(reread));
    EXPECT_EQ(mTexture->getTexture().getDesc().mipLevels, 1);
    vesk::ListBox* wrapping = findByLabel<vesk::ListBox>(*mOptions, "Wrapping");
    vesk::ListBox* anisotropy = findByLabel<vesk::ListBox>(*mOptions, "Anisotropic Filtering");
    ASSERT_TRUE(wrapping && anisotropy);
    // The list's selected item equals the wrap enum value, so item 2 is expected to give
    // WRAP_MIRROR.
    EXPECT_EQ(wrapping->getSelectedItem(), int(cpr::WRAP_REPEAT));
    EXPECT_TRUE(wrapping->selectItem(2));
    // The item index is not the anisotropy itself: item 3 is expected to give an anisotropy of 8.
    EXPECT_TRUE(anisotropy->selectItem(3));
    for (uint8_t wrap : mTexture->getTexture().getDesc().sampler.wrap)
        EXPECT_EQ(wrap, cpr::WRAP_MIRROR);
    EXPECT_EQ(mTexture->getTexture().getDesc().sampler.anisotropy, 8);
    EXPECT_FALSE(log.contains(reread));

    // Mipmaps change the texture's levels, so this toggle must reload the file.
    mipmaps->mouseDown(Control::MOUSE_BUTTON_LEFT, 0, 0);
    EXPECT_TRUE(log.contains(reread));
    EXPECT_GT(mTexture->getTexture().getDesc().mipLevels, 1);

    // The window's handlers are static and called here with null arguments; they act on the box
    // the options window was opened for.
    TextureBox::onOptionsCancel(nullptr, nullptr);
    EXPECT_TRUE(mOptions->getHidden());
    // Cancel restores every setting to its state when the window opened, undoing the reload and
    // the sampler changes alike.
    EXPECT_EQ(mTexture->getTexture().getDesc().mipLevels, 1);
    EXPECT_EQ(mTexture->getTexture().getDesc().sampler.magnifyFilter, cpr::FILTER_LINEAR);
    EXPECT_EQ(mTexture->getTexture().getDesc().sampler.wrap[0], cpr::WRAP_REPEAT);
    EXPECT_EQ(mTexture->getTexture().getDesc().sampler.anisotropy, 1);

    // Reopened, mipmaps turned on again and OK pressed: the change stays and FLAG_MAKE_MIPS
    // becomes part of the box's flags for later loads.
    press(*mBox, TextureBox::BUTTON_OPTIONS);
    mipmaps->mouseDown(Control::MOUSE_BUTTON_LEFT, 0, 0);
    TextureBox::onOptionsOkay(nullptr, nullptr);
    EXPECT_TRUE(mOptions->getHidden());
    EXPECT_GT(mTexture->getTexture().getDesc().mipLevels, 1);
    EXPECT_NE(mBox->getFlags() & TextureResource::FLAG_MAKE_MIPS, 0u);
}

// The preview sets the texture's mip bias for everyone while it is open and
// gives it back when it closes, however it closes.
TEST_F(TextureBoxTest, MipBiasIsSetWhileThePreviewIsOpenAndResetOnClose)
{
    dropInto(*mBox, writePicture(mFolder, "grass.tga"));
    ASSERT_TRUE(mTexture);
    press(*mBox, TextureBox::BUTTON_PREVIEW);
    EXPECT_FALSE(mPreview->getHidden());
    EXPECT_STREQ(mPreview->getText(), "Preview: Albedo");
    vesk::Slider* bias = findByLabel<vesk::Slider>(*mPreview, "Mip Bias Preview");
    ASSERT_TRUE(bias);
    // The slider's value reaches the texture's sampler on the next frame, not at setValue.
    bias->setValue(9.0f);
    mDriver.frame();
    EXPECT_EQ(mTexture->getTexture().getDesc().sampler.lodBias, 9.0f);

    // A second Preview click keeps the window open, the bias given back.
    press(*mBox, TextureBox::BUTTON_PREVIEW);
    EXPECT_FALSE(mPreview->getHidden());
    EXPECT_EQ(mTexture->getTexture().getDesc().sampler.lodBias, 0.0f);
    bias->setValue(4.0f);
    mDriver.frame();
    EXPECT_EQ(mTexture->getTexture().getDesc().sampler.lodBias, 4.0f);

    // Closing through the handler also gives the bias back.
    TextureBox::onPreviewClose(nullptr, nullptr);
    EXPECT_TRUE(mPreview->getHidden());
    EXPECT_EQ(mTexture->getTexture().getDesc().sampler.lodBias, 0.0f);
}

// Another texture stored into the bound reference shows on the next frame;
// the one before gets its bias back. The preview closes with its box.
TEST_F(TextureBoxTest, ThePreviewFollowsTheReferenceAndClosesWithItsBox)
{
    dropInto(*mBox, writePicture(mFolder, "first.tga"));
    SmartReference<TextureResource> first = mTexture;
    ASSERT_TRUE(first);
    press(*mBox, TextureBox::BUTTON_PREVIEW);
    findByLabel<vesk::Slider>(*mPreview, "Mip Bias Preview")->setValue(3.0f);
    mDriver.frame();
    ASSERT_EQ(first->getTexture().getDesc().sampler.lodBias, 3.0f);

    // The texture is stored into the bound reference directly, not through the box; the box
    // notices it on the next frame.
    mTexture = TextureResource::create(writePicture(mFolder, "second.tga").c_str(), cpr::TextureDesc(), 0);
    ASSERT_TRUE(mTexture);
    mDriver.frame();
    // The first texture gets its bias back and the new one takes the slider's bias.
    EXPECT_EQ(first->getTexture().getDesc().sampler.lodBias, 0.0f);
    EXPECT_EQ(mTexture->getTexture().getDesc().sampler.lodBias, 3.0f);
    SmartReference<TextureResource> second = mTexture;

    // Removing the previewed box hides the preview and resets the bias of the texture it was
    // showing.
    mRoot->remove(mBox);
    mBox = nullptr;
    EXPECT_TRUE(mPreview->getHidden());
    EXPECT_EQ(second->getTexture().getDesc().sampler.lodBias, 0.0f);
    // The texture is released before a final frame runs, so nothing is left pointing at it.
    mTexture = nullptr;
    mDriver.frame();
}

// Each window keeps its own box: previewing B leaves A's options on A.
TEST_F(TextureBoxTest, EachWindowKeepsItsOwnBox)
{
    SmartReference<TextureResource> otherTexture;
    SmartReference<TextureBox> other = addBox("Normal", otherTexture, cpr::TEXTURE_2D, 10, 100);
    dropInto(*mBox, writePicture(mFolder, "a.tga"));
    dropInto(*other, writePicture(mFolder, "b.tga"));
    press(*mBox, TextureBox::BUTTON_OPTIONS);
    press(*other, TextureBox::BUTTON_PREVIEW);
    // The options window belongs to mBox and the preview to other, so the filtering toggle must
    // change only mTexture.
    findByLabel<vesk::CheckBox>(*mOptions, "Use Filtering")->mouseDown(Control::MOUSE_BUTTON_LEFT, 0, 0);
    EXPECT_EQ(mTexture->getTexture().getDesc().sampler.magnifyFilter, cpr::FILTER_POINT);
    EXPECT_EQ(otherTexture->getTexture().getDesc().sampler.magnifyFilter, cpr::FILTER_LINEAR);

    // The options' box going closes the options, not the preview.
    mRoot->remove(mBox);
    mBox = nullptr;
    EXPECT_TRUE(mOptions->getHidden());
    EXPECT_FALSE(mPreview->getHidden());
}

TEST_F(TextureBoxTest, EditOpensTheFileInTheDesktopsProgram)
{
    FakePrograms programs;
    programs.addRecorder("xdg-open", 0);
    // With no texture bound, Edit runs no program.
    TextureBox::onEdit(nullptr, mBox.get());
    EXPECT_TRUE(programs.arguments("xdg-open").empty());
    const std::string path = writePicture(mFolder, "paint.tga");
    dropInto(*mBox, path);
    press(*mBox, TextureBox::BUTTON_EDIT);
    // The opener may run after the handler returns, so the test waits for it rather than checking
    // at once.
    ASSERT_TRUE(programs.waitForRun("xdg-open"));
    // The opener gets the texture's file path as its only argument.
    EXPECT_EQ(programs.arguments("xdg-open"), std::vector<std::string>{path});
}
