#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "corvane/gui/Button.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "support/CallbackCounter.h"
#include "support/GUIFrameTest.h"
#include "support/GUITest.h"

using corvane_test::CallbackCounter;
using corvane_test::GUIFrameDriver;
using vesk::Button;
using vesk::Control;
using vesk::GUIRect;
using vesk::SmartReference;

namespace {

constexpr uint32_t LEFT = Control::MOUSE_BUTTON_LEFT;

// A root over the window's lower part with one button at (10, 10)-(90, 40).
SmartReference<Button> buttonInRoot()
{
    SmartReference<Control> root = new Control;
    root->setBounds(GUIRect(0, 0, 400, 300));
    SmartReference<Button> button = new Button("Render");
    button->setBounds(GUIRect(10, 10, 90, 40));
    root->add(button);
    vesk::GUI::setRoot(root);
    return button;
}

} // namespace

class ButtonTest : public corvane_test::GUIFrameTest
{
};

TEST_F(ButtonTest, TheClickIsRaisedOnceOnAReleaseInsideOnly)
{
    const struct {
        const char* name;
        bool enabled;
        std::function<void(GUIFrameDriver&)> gesture;
        int events;
    } cases[] = {
        {"press and release inside", true, [](GUIFrameDriver& d) { d.stroke(LEFT, {{50, 25}}); }, 1},
        {"press, leave, release outside", true, [](GUIFrameDriver& d) { d.stroke(LEFT, {{50, 25}, {150, 25}}); }, 0},
        {"press, leave, come back, release", true,
         [](GUIFrameDriver& d) { d.stroke(LEFT, {{50, 25}, {150, 25}, {60, 30}}); }, 1},
        {"press beside, release inside", true, [](GUIFrameDriver& d) { d.stroke(LEFT, {{150, 25}, {50, 25}}); }, 0},
        {"the right button", true,
         [](GUIFrameDriver& d) { d.stroke(Control::MOUSE_BUTTON_RIGHT, {{50, 25}}); }, 0},
        {"disabled", false, [](GUIFrameDriver& d) { d.stroke(LEFT, {{50, 25}, {60, 30}}); }, 0},
    };
    for (const auto& entry : cases) {
        SmartReference<Button> button = buttonInRoot();
        button->setEnabled(entry.enabled);
        CallbackCounter counter;
        counter.listen(button->mCallback);
        entry.gesture(mDriver);
        EXPECT_EQ(counter.count, entry.events) << entry.name;
        if (counter.count > 0)
            EXPECT_EQ(counter.sender, button.get()) << entry.name;
        EXPECT_FALSE(button->getPressed()) << entry.name;
        vesk::GUI::reset();
    }
}

TEST_F(ButtonTest, ThePressedLookFollowsThePointerWhileTheButtonIsDown)
{
    SmartReference<Button> button = buttonInRoot();
    mDriver.moveTo(50, 25);
    mDriver.press(LEFT, 50, 25);
    mDriver.frame();
    EXPECT_TRUE(button->getPressed());
    mDriver.moveTo(150, 25);
    mDriver.frame();
    EXPECT_FALSE(button->getPressed());
    mDriver.moveTo(90, 40);
    mDriver.frame();
    EXPECT_TRUE(button->getPressed()) << "edges count as inside";
    mDriver.release(LEFT, 90, 40);
    mDriver.frame();
    EXPECT_FALSE(button->getPressed());
}

TEST_F(ButtonTest, TheDesiredSizeFollowsTheLabelAndTheSmallVariant)
{
    SmartReference<Button> button = new Button("Render");
    const float fontSize = button->getFont().getSize();
    const float textWidth = button->getFont().getStringWidth("Render", vesk::Font::sNoLimit);
    for (bool small : {false, true}) {
        button->setSmall(small);
        float width = 0, height = 0;
        bool stretchWidth = true, stretchHeight = true;
        button->getDesiredSize(width, height, stretchWidth, stretchHeight);
        const float expectedHeight = small ? std::floor(fontSize + 2) : std::floor(1.5f * fontSize);
        EXPECT_EQ(height, expectedHeight) << small;
        EXPECT_EQ(width, std::floor(textWidth + expectedHeight)) << small;
        EXPECT_FALSE(stretchWidth || stretchHeight);
    }
    SmartReference<Button> unnamed = new Button(nullptr);
    EXPECT_STREQ(unnamed->getText(), "");
}

// The look of a button drawn into the 96 x 64 frame buffer.
class ButtonDrawTest : public corvane_test::GUITest
{
};

// Four buttons side by side, 24 points wide: normal, pressed, disabled, and
// pressed, then disabled.
TEST_F(ButtonDrawTest, ADisabledButtonIsGreyAndNeverShowsThePressedSkin)
{
    SmartReference<Control> root = new Control;
    root->setBounds(GUIRect(0, 0, 96, 64));
    for (int i = 0; i < 4; ++i) {
        SmartReference<Button> button = new Button("");
        button->setBounds(GUIRect(float(24 * i), 0, float(24 * i + 24), 64));
        if (i % 2 == 1)
            button->mouseDown(Control::MOUSE_BUTTON_LEFT, 0, 0);
        button->setEnabled(i < 2);
        root->add(button);
    }
    vesk::GUI::setRoot(root);
    vesk::GUI::draw();
    const std::array<uint8_t, 4> normal = pixel(12, 32), pressed = pixel(36, 32), disabled = pixel(60, 32);
    EXPECT_NE(normal, pressed) << "the pressed skin shows";
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_LT(disabled[channel], normal[channel]) << "half the corner colours, channel " << channel;
    EXPECT_EQ(pixel(84, 32), disabled);
}

// An icon sits left of the label, touching it, both centred together.
TEST_F(ButtonDrawTest, AnIconIsDrawnLeftOfTheLabel)
{
    SmartReference<Button> button = new Button("");
    button->setBounds(GUIRect(0, 0, 96, 64));
    button->setIcon(vesk::GUIDraw::createTexture("checkboxchecked.tga", vesk::GUIDraw::defaultTextureDesc()));
    vesk::GUI::setRoot(button);
    vesk::GUI::draw();
    const std::array<uint8_t, 4> withIcon = pixel(48, 32);
    button->setIcon(SmartReference<vesk::TextureResource>());
    vesk::GUI::draw();
    EXPECT_NE(withIcon, pixel(48, 32)) << "the icon covers the centre of an unlabelled button";
}
