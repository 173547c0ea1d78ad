#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "corvane/gui/Button.h"
#include "corvane/gui/FontSheet.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/platform/core/AppClock.h"
#include "corvane/platform/resource/Resource.h"
#include "cpr/src/Render.h"
#include "support/CallbackCounter.h"
#include "support/DriverRefusal.h"
#include "support/GUIFrameTest.h"
#include "support/GUITest.h"
#include "support/LogRecorder.h"
#include "support/NoDeviceRoom.h"

using corvane_test::CallbackCounter;
using corvane_test::GUIFrameDriver;
using vesk::Button;
using vesk::Control;
using vesk::GUIRect;
using vesk::SmartReference;

namespace {

using corvane_test::LEFT;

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
        {"moved in, pressed and released, moved away, in one frame", true,
         [](GUIFrameDriver& d) {
             d.moveTo(150, 25);
             d.frame();
             d.moveTo(50, 25);
             d.press(LEFT, 50, 25);
             d.release(LEFT, 50, 25);
             d.moveTo(150, 25);
             d.frame();
         },
         1},
        {"pressed beside, moved in, released inside, in one frame", true,
         [](GUIFrameDriver& d) {
             d.moveTo(150, 25);
             d.press(LEFT, 150, 25);
             d.moveTo(50, 25);
             d.release(LEFT, 50, 25);
             d.frame();
         },
         0},
    };
    for (const auto& entry : cases) {
        SmartReference<Button> button = buttonInRoot();
        button->setEnabled(entry.enabled);
        CallbackCounter counter;
        counter.listen(button->mCallback);
        entry.gesture(mDriver);
        EXPECT_EQ(counter.count, entry.events) << entry.name;
        if (counter.count > 0) {
            EXPECT_EQ(counter.sender, button.get()) << entry.name;
        }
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
protected:
    static constexpr float sCentreX = 0.5f * sWidth;

    // The first and last column where a button over the whole picture with
    // that label and icon differs from a bare one; {-1, -1} when nowhere.
    static std::array<int, 2> drawnColumns(const char* label, const SmartReference<vesk::TextureResource>& icon)
    {
        const std::vector<uint8_t> bare = drawn("", nullptr), dressed = drawn(label, icon);
        std::array<int, 2> columns = {-1, -1};
        for (int x = 0; x < sWidth; ++x)
            for (int y = 0; y < sHeight; ++y) {
                const size_t at = size_t(4 * (y * sWidth + x));
                if (std::memcmp(&bare[at], &dressed[at], 4) != 0) {
                    columns[0] = columns[0] < 0 ? x : columns[0];
                    columns[1] = x;
                    break;
                }
            }
        return columns;
    }

    static std::vector<uint8_t> drawn(const char* label, const SmartReference<vesk::TextureResource>& icon)
    {
        SmartReference<Button> button = new Button(label);
        button->setIcon(icon);
        return drawn(button);
    }

    // A frame of the button over the whole picture.
    static std::vector<uint8_t> drawn(const SmartReference<Button>& button)
    {
        button->setBounds(GUIRect(0, 0, float(sWidth), float(sHeight)));
        cpr::Render::clear(cpr::CLEAR_COLOR);
        vesk::GUI::setRoot(button);
        vesk::GUI::animate();
        vesk::GUI::draw();
        std::vector<uint8_t> bytes(size_t(4 * sWidth * sHeight));
        cpr::Render::copyFrameBufferToMemory(bytes.data(), {0, 0, sWidth, sHeight}, cpr::FRAME_BUFFER_COLOR0);
        return bytes;
    }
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

// A button made while the device refuses its skins and its font sheet for
// memory looks, once there is room, as one made with room.
TEST_F(ButtonDrawTest, AButtonMadeWhileTheDeviceHasNoRoomShowsItsSkinAndLabelOnceItHas)
{
    const std::vector<uint8_t> made = drawn("Hi", nullptr);
    SmartReference<Button> button;
    {
        const corvane_test::NoDeviceRoom noRoom;
        vesk::Resource::clearCache(vesk::FontSheet::sType);
        vesk::Resource::clearCache(vesk::TextureResource::sType);
        button = new Button("Hi");
    }
    EXPECT_TRUE(drawn(button) == made);
}

// A button made while the device refuses its skins and font sheet for
// memory, by its own check or by the driver, waits for room: no frame reads
// their images again while memory stays short, and at the first frame after
// room was freed each is read once, and the button looks as one made with
// room.
TEST_F(ButtonDrawTest, SkinsAndAFontRefusedForMemoryAreReadAgainOnlyOnceThereIsRoom)
{
    constexpr int64_t sMiB = int64_t(1) << 20;
    const std::vector<uint8_t> made = drawn("Hi", nullptr);
    const struct
    {
        const char* name;
        int64_t room;
        bool byTheDriver;
    } ways[] = {{"refused by the check", -1, false}, {"refused by the driver", 8 * sMiB, true}};
    const auto imagesOpened = [](const corvane_test::LogRecorder& log) {
        return std::count_if(log.lines().begin(), log.lines().end(),
                             [](const std::string& line) { return line.rfind("opening image", 0) == 0; });
    };
    const auto frame = [](const SmartReference<Button>& button) {
        vesk::AppClock::tick(-1.0f);
        return drawn(button);
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        corvane_test::DeviceRoom room(way.room);
        SmartReference<Button> button;
        {
            std::optional<corvane_test::DriverRefusal> refusal;
            if (way.byTheDriver)
                refusal.emplace(corvane_test::DriverRefusal::STEP_TEXTURE);
            vesk::Resource::clearCache(vesk::FontSheet::sType);
            vesk::Resource::clearCache(vesk::TextureResource::sType);
            button = new Button("Hi");
        }
        const corvane_test::LogRecorder log;
        for (int i = 0; i < 3; ++i)
            frame(button);
        EXPECT_EQ(imagesOpened(log), 0) << "read again while memory is short";
        room.leave(400 * sMiB);
        EXPECT_TRUE(frame(button) == made);
        const auto opened = imagesOpened(log);
        EXPECT_GT(opened, 0);
        for (int i = 0; i < 3; ++i)
            frame(button);
        EXPECT_EQ(imagesOpened(log), opened) << "read again once made";
    }
}

// An icon sits left of the label, touching it, both centred together: the
// label moves right by what the icon takes, and the icon's columns lie
// between the pair's left edge and the label.
TEST_F(ButtonDrawTest, AnIconIsDrawnLeftOfTheLabel)
{
    const SmartReference<vesk::TextureResource> icon =
        vesk::GUIDraw::createTexture("checkboxchecked.tga", vesk::GUIDraw::defaultTextureDesc());
    const auto columns = [&](const char* label, bool withIcon) { return drawnColumns(label, withIcon ? icon : nullptr); };
    const std::array<int, 2> labelOnly = columns("Hi", false), both = columns("Hi", true);
    const std::array<int, 2> iconOnly = columns("", true);
    ASSERT_GE(labelOnly[0], 0);
    ASSERT_GE(iconOnly[0], 0) << "the icon covers the centre of an unlabelled button";

    const vesk::Font font = Button("").getFont();
    const float textWidth = font.getStringWidth("Hi", vesk::Font::sNoLimit);
    const float iconWidth = vesk::GUIDraw::skinWidth(*icon);
    const int left = int(std::floor(sCentreX - 0.5f * (textWidth + iconWidth)));
    const int shift = left + int(iconWidth) - int(std::floor(sCentreX - 0.5f * textWidth));
    EXPECT_GT(shift, 0);
    // The label's last column moved by the icon's share.
    EXPECT_EQ(both[1], labelOnly[1] + shift);
    // The first drawn column is the icon's, left of where the label starts.
    EXPECT_GE(both[0], left);
    EXPECT_LT(both[0], left + int(iconWidth));
    EXPECT_LT(both[0], labelOnly[0] + shift);
    // Alone, the icon is centred.
    const int alone = int(std::floor(sCentreX - 0.5f * iconWidth));
    EXPECT_GE(iconOnly[0], alone);
    EXPECT_LT(iconOnly[1], alone + int(iconWidth));
}
