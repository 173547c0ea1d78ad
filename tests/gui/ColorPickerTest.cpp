#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "corvane/gui/Button.h"
#include "corvane/gui/ColorPicker.h"
#include "corvane/gui/GUI.h"
#include "corvane/gui/ImageBox.h"
#include "corvane/gui/TextBox.h"
#include "corvane/gui/TextureBox.h"
#include "corvane/platform/core/ColorSpace.h"
#include "cpr/src/Mat.h"
#include "support/CallbackCounter.h"
#include "support/ControlSearch.h"
#include "support/GUIFrameTest.h"
#include "support/GUITest.h"
#include "support/LogRecorder.h"

using corvane_test::CallbackCounter;
using corvane_test::encodedByte;
using vesk::ColorPicker;
using vesk::ColorSpace;
using vesk::Control;
using vesk::GUIRect;
using vesk::SmartReference;
using vesk::Window;

namespace {

using corvane_test::LEFT;

// The window's control at a point of the window's own space.
Control* controlAt(Window& window, float x, float y)
{
    SmartReference<Control> found =
        window.pick(window.getBounds().getX0() + x, window.getBounds().getY0() + y, Control::PICK_PRIORITY_NORMAL);
    return found.get();
}

// The colour of a box of the variation or swatch grid whose top-left box is
// at x, as 0..255 sRGB.
std::array<int, 3> gridColor(Window& window, float x, uint32_t index)
{
    const GUIRect& bounds = controlAt(window, x + 7 + 15 * float(index / 5), 172 - 15 * float(index % 5))->getBounds();
    const GUIRect::Corner& corner = bounds.mCorners[0];
    return {int(std::lround(255 * corner.r)), int(std::lround(255 * corner.g)), int(std::lround(255 * corner.b))};
}

// The variations' generator written out once more, from its description.
std::array<int, 3> expectedVariation(uint32_t seed, uint32_t index, const float hsv[3])
{
    uint32_t state = seed;
    float out[3] = {};
    for (uint32_t i = 0; i <= index; ++i) {
        float u[3];
        for (float& draw : u) {
            state = state * 214013u + 2531011u;
            draw = float(state >> 16) / 65536.0f;
        }
        out[0] = hsv[0] + (2 * std::sqrt(u[0]) - 1) * 30;
        out[0] += out[0] > 360 ? -360.0f : out[0] < 0 ? 360.0f : 0.0f;
        float d = 0.3f * u[1] - 0.15f;
        out[1] = hsv[1] + ((hsv[1] + d > 1 || hsv[1] + d < 0) ? -d : d);
        d = 0.2f * u[2] - 0.1f;
        out[2] = hsv[2] + ((hsv[2] + d > 1 || hsv[2] + d < 0) ? -d : d);
    }
    float rgb[3];
    ColorSpace::HSVToRGB(rgb, out);
    return {int(std::lround(255 * rgb[0])), int(std::lround(255 * rgb[1])), int(std::lround(255 * rgb[2]))};
}

} // namespace

// A root with the picker window and two wells, one labelled and one not.
class ColorPickerTest : public corvane_test::GUIFrameTest
{
protected:
    void SetUp() override
    {
        corvane_test::GUIFrameTest::SetUp();
        mRoot = new Control;
        mRoot->setBounds(GUIRect(0, 0, 500, 400));
        mWindow = ColorPicker::allocPickerWindow();
        mRoot->add(mWindow);
        mWell = new ColorPicker("Tint");
        mWell->setBounds(GUIRect(10, 350, 60, 366));
        mWell->trackColor(mColor);
        mRoot->add(mWell);
        mOther = new ColorPicker(nullptr);
        mOther->setBounds(GUIRect(100, 350, 116, 366));
        mRoot->add(mOther);
        vesk::GUI::setRoot(mRoot);
    }

    void click(int x, int y) { mDriver.stroke(LEFT, {{x, y}}); }
    // A click on a button of the window by its centre.
    void clickButton(const char* label)
    {
        const vesk::Button* button = corvane_test::findByLabel<vesk::Button>(*mWindow, label);
        ASSERT_TRUE(button) << "no button " << label;
        clickInWindow(button->getBounds().getCenterX(), button->getBounds().getCenterY());
    }
    // A click at a point of the window, which keeps itself inside the root.
    void clickInWindow(float x, float y)
    {
        click(int(mWindow->getBounds().getX0() + x), int(mWindow->getBounds().getY0() + y));
    }
    void openOnWell() { click(20, 358); }

    float mColor[3] = {1.0f, 1.0f, 1.0f};
    SmartReference<Control> mRoot;
    SmartReference<Window> mWindow;
    SmartReference<ColorPicker> mWell;
    SmartReference<ColorPicker> mOther;
};

TEST_F(ColorPickerTest, TheWindowIsBuiltOnceAndHidden)
{
    EXPECT_EQ(ColorPicker::allocPickerWindow().get(), mWindow.get());
    EXPECT_TRUE(mWindow->getHidden());
    EXPECT_STREQ(mWindow->getText(), "Color Picker");
    EXPECT_EQ(mWindow->getBounds().getWidth(), 500);
    EXPECT_EQ(mWindow->getBounds().getHeight(), 292);
}

TEST_F(ColorPickerTest, WellsSizeByLabelAndANullLabelGivesTheSmallWell)
{
    const float fontSize = mWell->getFont().getSize();
    float width = 0, height = 0;
    bool stretchWidth = true, stretchHeight = true;
    mOther->getDesiredSize(width, height, stretchWidth, stretchHeight);
    EXPECT_STREQ(mOther->getText(), "");
    EXPECT_EQ(height, std::floor(1.25f * fontSize));
    EXPECT_EQ(width, std::floor(0.125f * fontSize) + height);
    EXPECT_FALSE(stretchWidth || stretchHeight);
    mWell->getDesiredSize(width, height, stretchWidth, stretchHeight);
    EXPECT_EQ(height, fontSize + 2);
    EXPECT_GT(width, std::floor(0.125f * fontSize) + 2 * height);
}

TEST_F(ColorPickerTest, PickerShowWithoutAWindowLogsAndChangesNothing)
{
    ColorPicker::freePickerWindow();
    corvane_test::LogRecorder log;
    ColorPicker::pickerShow(mWell.get());
    EXPECT_TRUE(log.contains("no color picker window allocated - call ColorPicker::allocPickerWindow first"));
    EXPECT_EQ(ColorPicker::getActivePicker(), nullptr);
}

TEST_F(ColorPickerTest, GUIResetFreesTheSharedPickerAndTextureWindows)
{
    openOnWell();
    const SmartReference<Window> picker = ColorPicker::allocPickerWindow();
    const SmartReference<vesk::AutoWindow> options = vesk::TextureBox::allocOptionsWindow();
    const SmartReference<vesk::AutoWindow> preview = vesk::TextureBox::allocPreviewWindow();
    vesk::GUI::reset();
    EXPECT_EQ(ColorPicker::getActivePicker(), nullptr);
    EXPECT_TRUE(picker->getHidden());
    // Each shared window is built anew: the old ones are no longer held.
    EXPECT_NE(ColorPicker::allocPickerWindow().get(), picker.get());
    EXPECT_NE(vesk::TextureBox::allocOptionsWindow().get(), options.get());
    EXPECT_NE(vesk::TextureBox::allocPreviewWindow().get(), preview.get());
}

TEST_F(ColorPickerTest, LinearWhiteOpensAsWhiteInEveryEntry)
{
    openOnWell();
    EXPECT_FALSE(mWindow->getHidden());
    EXPECT_EQ(ColorPicker::getActivePicker(), mWell.get());
    const ColorPicker::Entries& entries = ColorPicker::pickerEntries();
    EXPECT_EQ(entries.hex.value, 0xFFFFFF);
    EXPECT_EQ(entries.rgb[0], 255);
    EXPECT_EQ(entries.rgb[1], 255);
    EXPECT_EQ(entries.rgb[2], 255);
    EXPECT_EQ(entries.hsv[0], 0);
    EXPECT_EQ(entries.hsv[1], 0);
    EXPECT_EQ(entries.hsv[2], 100);
}

// Each entry commits its typed numbers, clamped, and the bound colour is
// their linear form.
TEST_F(ColorPickerTest, EntriesClampTheirNumbersAndStoreTheLinearColour)
{
    enum Field { HEX, RGB, HSV };
    struct Case {
        const char* name;
        Field field;
        int typed[3];
        int rgbAfter[3];
        int hsvAfter[3];
    };
    const Case cases[] = {
        {"R 300 is 255", RGB, {300, 0, 0}, {255, 0, 0}, {0, 100, 100}},
        {"negative G is 0", RGB, {0, -5, 128}, {0, 0, 128}, {240, 100, 50}},
        {"hex ff is blue", HEX, {0xFF, 0, 0}, {0, 0, 255}, {240, 100, 100}},
        {"hex 00ff00", HEX, {0x00FF00, 0, 0}, {0, 255, 0}, {120, 100, 100}},
        {"H 400 is 360", HSV, {400, 100, 100}, {255, 0, 0}, {360, 100, 100}},
        {"S 150 V -3", HSV, {120, 150, -3}, {0, 0, 0}, {120, 100, 0}},
        {"H 180 S 50 V 100", HSV, {180, 50, 100}, {128, 255, 255}, {180, 50, 100}},
    };
    openOnWell();
    ColorPicker::Entries& entries = ColorPicker::pickerEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.field) {
        case HEX:
            entries.hex.value = c.typed[0];
            ColorPicker::pickerHexTextEntryChanged(nullptr, nullptr);
            break;
        case RGB:
            std::copy(c.typed, c.typed + 3, entries.rgb);
            ColorPicker::pickerRGBTextEntryChanged(nullptr, nullptr);
            break;
        case HSV:
            std::copy(c.typed, c.typed + 3, entries.hsv);
            ColorPicker::pickerHSVTextEntryChanged(nullptr, nullptr);
            break;
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(entries.rgb[i], c.rgbAfter[i]) << i;
            EXPECT_EQ(entries.hsv[i], c.hsvAfter[i]) << i;
            const float encoded[3] = {float(c.rgbAfter[0]) / 255, float(c.rgbAfter[1]) / 255,
                                      float(c.rgbAfter[2]) / 255};
            float linear[3];
            ColorSpace::sRGBToLinear(linear, encoded);
            EXPECT_NEAR(mColor[i], linear[i], 0.003f) << i;
        }
        EXPECT_EQ(entries.hex.value, c.rgbAfter[0] * 65536 + c.rgbAfter[1] * 256 + c.rgbAfter[2]);
    }
}

// Typed into the window's fields and committed with Return: numbers are
// clamped and shown back, the hex text is a plain hexadecimal number, and
// a text that does not parse puts the entry back.
TEST_F(ColorPickerTest, TypedEntriesCommitThroughTheFields)
{
    mColor[0] = mColor[1] = mColor[2] = 0.0f;
    openOnWell();
    struct Step {
        const char* name;
        float x, y; // the field's centre in the window
        const char* typed;
        int hex;
        const char* shown;
    };
    const Step steps[] = {
        {"R 300 is 255", 390, 59, "300", 0xFF0000, "255"},
        {"hex ff is blue", 397, 83, "ff", 0x0000FF, "0000ff"},
        {"#ff0000 does not parse", 397, 83, "#ff0000", 0x0000FF, "0000ff"},
        {"H 400 is 360", 461, 59, "400", 0xFF0000, "360"},
        {"V 50", 461, 19, "50", 0x800000, "50"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        vesk::TextBox* field = dynamic_cast<vesk::TextBox*>(controlAt(*mWindow, step.x, step.y));
        ASSERT_TRUE(field);
        vesk::GUI::setFocus(SmartReference<Control>(field));
        mDriver.typeTextAndReturn(step.typed);
        EXPECT_EQ(ColorPicker::pickerEntries().hex.value, step.hex);
        EXPECT_STREQ(field->getText(), step.shown);
        const float encoded[3] = {float(step.hex >> 16) / 255, float((step.hex >> 8) & 0xFF) / 255,
                                  float(step.hex & 0xFF) / 255};
        float linear[3];
        ColorSpace::sRGBToLinear(linear, encoded);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(mColor[i], linear[i], 0.003f) << i;
    }
}

// The entries show the colour in whole numbers; an edit of one that ends
// with nothing typed, by Return, Tab or a focus loss, must not round the
// colour to them.
TEST_F(ColorPickerTest, AnEntryLeftAsShownKeepsTheExactColour)
{
    mColor[0] = 0.123456f;
    mColor[1] = 0.5f;
    mColor[2] = 0.0001234f;
    const float before[3] = {mColor[0], mColor[1], mColor[2]};
    openOnWell();
    std::vector<vesk::TextBox*> entries;
    for (uint32_t i = 0; i < mWindow->getChildCount(); ++i) {
        if (auto* entry = dynamic_cast<vesk::TextBox*>(mWindow->getChild(i).get()))
            entries.push_back(entry);
    }
    ASSERT_EQ(entries.size(), 7u) << "hex, R, G, B, H, S and V";
    for (vesk::TextBox* entry : entries) {
        SCOPED_TRACE(entry->getText());
        const GUIRect& bounds = entry->getBounds();
        const struct {
            const char* what;
            SDL_Keycode key; // none: the focus goes elsewhere
        } ends[] = {{"Return", SDLK_RETURN}, {"Tab", SDLK_TAB}, {"a focus loss", SDLK_UNKNOWN}};
        for (const auto& end : ends) {
            clickInWindow(bounds.getCenterX(), bounds.getCenterY());
            ASSERT_EQ(vesk::GUI::getFocus().get(), entry);
            if (end.key == SDLK_UNKNOWN) {
                vesk::GUI::setFocus(nullptr);
            } else {
                mDriver.tap(end.key);
                mDriver.frame();
            }
            EXPECT_EQ(std::memcmp(mColor, before, sizeof before), 0) << "ended by " << end.what;
        }
    }
}

TEST_F(ColorPickerTest, CancelRestoresTheExactColourWithoutAnEvent)
{
    mColor[0] = 0.123456f;
    mColor[1] = 0.5f;
    mColor[2] = 0.0001234f;
    const float before[3] = {mColor[0], mColor[1], mColor[2]};
    CallbackCounter counter;
    counter.listen(mWell->mCallback);
    openOnWell();
    clickInWindow(100, 200);
    EXPECT_NE(std::memcmp(mColor, before, sizeof before), 0);
    clickButton("Cancel");
    EXPECT_EQ(std::memcmp(mColor, before, sizeof before), 0);
    EXPECT_EQ(counter.count, 0);
    EXPECT_TRUE(mWindow->getHidden());
    EXPECT_EQ(ColorPicker::getActivePicker(), nullptr);
}

TEST_F(ColorPickerTest, OKRaisesTheWellsEventOnceWithANullSender)
{
    CallbackCounter counter;
    counter.listen(mWell->mCallback);
    counter.sender = mWell.get();
    openOnWell();
    // A press in the square: saturation and value from where it landed.
    clickInWindow(10 + 64, 10 + 192);
    EXPECT_EQ(ColorPicker::pickerEntries().hsv[1], 25);
    EXPECT_EQ(ColorPicker::pickerEntries().hsv[2], 75);
    clickButton("OK");
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.sender, nullptr);
    EXPECT_TRUE(mWindow->getHidden());
    EXPECT_NEAR(mColor[0], std::pow(0.75f, 2.2f), 0.01f);
}

TEST_F(ColorPickerTest, ASecondClickOnTheActiveWellHidesAndKeepsTheColour)
{
    CallbackCounter counter;
    counter.listen(mWell->mCallback);
    openOnWell();
    ColorPicker::pickerEntries().hex.value = 0x336699;
    ColorPicker::pickerHexTextEntryChanged(nullptr, nullptr);
    const float edited[3] = {mColor[0], mColor[1], mColor[2]};
    openOnWell();
    EXPECT_TRUE(mWindow->getHidden());
    EXPECT_EQ(ColorPicker::getActivePicker(), nullptr);
    EXPECT_EQ(std::memcmp(mColor, edited, sizeof edited), 0);
    EXPECT_EQ(counter.count, 0);
}

// Another well clicked while one is open takes the window over; the first
// keeps its edited colour.
TEST_F(ColorPickerTest, AnotherWellTakesTheWindowOver)
{
    openOnWell();
    ColorPicker::pickerEntries().hex.value = 0x000080;
    ColorPicker::pickerHexTextEntryChanged(nullptr, nullptr);
    const float edited[3] = {mColor[0], mColor[1], mColor[2]};
    click(108, 358);
    EXPECT_EQ(ColorPicker::getActivePicker(), mOther.get());
    EXPECT_FALSE(mWindow->getHidden());
    EXPECT_EQ(std::memcmp(mColor, edited, sizeof edited), 0);
    EXPECT_EQ(ColorPicker::pickerEntries().hex.value, 0xFFFFFF);
}

TEST_F(ColorPickerTest, VariationsFollowTheGeneratorAndSimilarStepsTheSeed)
{
    mColor[0] = 0.2f;
    mColor[1] = 0.05f;
    mColor[2] = 0.6f;
    openOnWell();
    float encoded[3], hsv[3];
    ColorSpace::linearTosRGB(encoded, mColor);
    ColorSpace::RGBToHSV(hsv, encoded);
    for (uint32_t seed : {0u, 1u, 2u}) {
        SCOPED_TRACE(seed);
        for (uint32_t i = 0; i < 20; ++i)
            EXPECT_EQ(gridColor(*mWindow, 354, i), expectedVariation(seed, i, hsv)) << i;
        clickButton("Similar");
    }
    // Choosing a variation makes it the colour.
    const std::array<int, 3> chosen = gridColor(*mWindow, 354, 7);
    clickInWindow(354 + 7 + 15, 172 - 15 * 2);
    const ColorPicker::Entries& entries = ColorPicker::pickerEntries();
    EXPECT_EQ((std::array<int, 3>{entries.rgb[0], entries.rgb[1], entries.rgb[2]}), chosen);
}

TEST_F(ColorPickerTest, SaveFillsTheSwatchesRowByRowAndWrapsToTheTopLeft)
{
    openOnWell();
    const std::array<int, 3> grey = {128, 128, 128};
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(gridColor(*mWindow, 430, i), grey) << i;
    ColorPicker::Entries& entries = ColorPicker::pickerEntries();
    for (int n = 0; n < 21; ++n) {
        entries.rgb[0] = n;
        entries.rgb[1] = 10;
        entries.rgb[2] = 200;
        ColorPicker::pickerRGBTextEntryChanged(nullptr, nullptr);
        clickButton("Save");
    }
    // The n-th save went to row n / 4, column n % 4; box index column x 5 + row.
    EXPECT_EQ(gridColor(*mWindow, 430, 0), (std::array<int, 3>{20, 10, 200}));
    EXPECT_EQ(gridColor(*mWindow, 430, 5), (std::array<int, 3>{1, 10, 200}));
    EXPECT_EQ(gridColor(*mWindow, 430, 1), (std::array<int, 3>{4, 10, 200}));
    EXPECT_EQ(gridColor(*mWindow, 430, 19), (std::array<int, 3>{19, 10, 200}));
}

// The window writes through a plain pointer into the well's colour: once
// the well is let go of, or gone, a committed entry must write nowhere
// (AddressSanitizer reports a write into a freed well).
TEST_F(ColorPickerTest, AfterHideOrTheWellsDestructionAnEntryWritesNothing)
{
    struct Case {
        const char* name;
        bool hideWindowFirst;
    };
    for (const Case& c : {Case{"shown", false}, Case{"already hidden", true}}) {
        SCOPED_TRACE(c.name);
        mColor[0] = mColor[1] = mColor[2] = 1.0f;
        openOnWell();
        if (c.hideWindowFirst)
            mWindow->setHidden(true);
        ColorPicker::pickerHide();
        EXPECT_EQ(ColorPicker::getActivePicker(), nullptr);
        ColorPicker::pickerEntries().hex.value = 0x102030;
        ColorPicker::pickerHexTextEntryChanged(nullptr, nullptr);
        EXPECT_EQ(mColor[0], 1.0f);
        EXPECT_TRUE(mWindow->getHidden());
    }

    // A well of a panel that goes, with the colour it is bound to.
    std::unique_ptr<float[]> doomedColor(new float[3]{0.5f, 0.5f, 0.5f});
    SmartReference<ColorPicker> doomed = new ColorPicker(nullptr);
    doomed->trackColor(doomedColor.get());
    doomed->setBounds(GUIRect(200, 350, 216, 366));
    mRoot->add(doomed);
    click(208, 358);
    ASSERT_EQ(ColorPicker::getActivePicker(), doomed.get());
    mRoot->remove(doomed);
    doomed = nullptr;
    // The GUI lets go of the well it held as focus and mouse-over.
    vesk::GUI::setFocus(mRoot);
    mDriver.moveTo(300, 390);
    mDriver.frame();
    doomedColor.reset();
    EXPECT_EQ(ColorPicker::getActivePicker(), nullptr);
    EXPECT_TRUE(mWindow->getHidden());
    ColorPicker::pickerEntries().rgb[0] = 50;
    ColorPicker::pickerRGBTextEntryChanged(nullptr, nullptr);
    ColorPicker::pickerOK(nullptr, nullptr);
}

// The square shows saturation across and value up in the hue of the right
// edge; the hue strip climbs through the hues. Drawn at a quarter of the
// size so that the whole window part fits the test's picture.
class ColorPickerDrawTest : public corvane_test::GUITest
{
};

TEST_F(ColorPickerDrawTest, TheSquareAndTheHueStripShowTheirColours)
{
    SmartReference<Window> window = ColorPicker::allocPickerWindow();
    window->setHidden(false);
    float red[3] = {1.0f, 0.0f, 0.0f};
    SmartReference<ColorPicker> well = new ColorPicker(nullptr);
    well->trackColor(red);
    ColorPicker::pickerShow(well.get());
    // Hue 120 (green), keeping the colour's saturation and value.
    ColorPicker::pickerEntries().hsv[0] = 120;
    ColorPicker::pickerEntries().hsv[1] = 100;
    ColorPicker::pickerEntries().hsv[2] = 100;
    ColorPicker::pickerHSVTextEntryChanged(nullptr, nullptr);
    vesk::GUI::setRoot(window);
    cpr::Mat::push();
    float* top = cpr::Mat::getTop();
    top[0] *= 0.2f;
    top[5] *= 0.2f;
    cpr::Mat::markDirty();
    vesk::GUI::draw();
    cpr::Mat::pop();
    // Square: (10, 10)-(266, 266), so (2, 2)-(53.2, 53.2) in pixels.
    const auto at = [](float x, float y) { return pixel(int(0.2f * x), int(0.2f * y)); };
    const auto bytes = at(20, 258);
    EXPECT_GT(bytes[0], 230);
    EXPECT_GT(bytes[1], 230);
    EXPECT_GT(bytes[2], 230) << "top left is white";
    const auto green = at(250, 250);
    EXPECT_LT(green[2], 40);
    EXPECT_GT(green[1], 200);
    EXPECT_LT(green[0], 40) << "top right is the pure hue";
    for (float x : {20.0f, 250.0f}) {
        const auto dark = at(x, 14);
        EXPECT_LT(std::max({dark[0], dark[1], dark[2]}), 30) << "bottom is black at x " << x;
    }
    const auto mid = at(138, 138);
    EXPECT_GT(mid[1], mid[2] + 20) << "the middle leans to the hue";
    EXPECT_NEAR(mid[1], encodedByte(std::pow(0.5f, 2.2f)), 30);
    // Hue strip (276, 10)-(292, 266): red low, green a third up, blue two
    // thirds up.
    struct HueCase {
        float t;
        int channel; // B, G, R byte index
    };
    for (const HueCase& h : {HueCase{0.05f, 2}, HueCase{1.0f / 3, 1}, HueCase{2.0f / 3, 0}}) {
        const auto hue = at(284, 10 + 256 * h.t);
        for (int i = 0; i < 3; ++i)
            if (i != h.channel) {
                EXPECT_GT(hue[h.channel], hue[i] + 100) << h.t << " " << i;
            }
    }
    ColorPicker::pickerHide();
}

// The well fills its swatch with the bound colour as stored.
TEST_F(ColorPickerDrawTest, TheWellShowsItsBoundColour)
{
    float colour[3] = {0.0f, 1.0f, 0.0f};
    SmartReference<ColorPicker> well = new ColorPicker("Tint");
    well->trackColor(colour);
    well->setBounds(GUIRect(10, 10, 80, 30));
    vesk::GUI::setRoot(well);
    vesk::GUI::draw();
    const auto inside = pixel(30, 20);
    EXPECT_LT(inside[0], 30);
    EXPECT_GT(inside[1], 220);
    EXPECT_LT(inside[2], 30);
    EXPECT_EQ(pixel(70, 5), sBackground);
}
